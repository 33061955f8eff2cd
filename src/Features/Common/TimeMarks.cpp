#include "Features/Common/TimeMarks.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace TimeMarks {

namespace {

constexpr qint64 msecsPerMinute = 60'000;
constexpr qint64 minutesPerDay = 1440;
constexpr double secondsPerDay = 86'400;
constexpr double longestSpan = 10'000 * 365.25 * secondsPerDay;
// A stride axis of a long range stays bounded all the same.
constexpr qsizetype mostStrideMarks = 1000;

enum class Unit { minute, day, month, year };

struct Step {
    Unit unit;
    qint64 count;
    double seconds;  // about, for the estimate of how many marks it makes
};

// The smaller round steps; year steps go on from here, 1, 2 and 5 times
// a power of ten.
constexpr std::array<Step, 21> roundSteps{{
    {Unit::minute, 1, 60},
    {Unit::minute, 2, 120},
    {Unit::minute, 5, 300},
    {Unit::minute, 10, 600},
    {Unit::minute, 15, 900},
    {Unit::minute, 30, 1800},
    {Unit::minute, 60, 3600},
    {Unit::minute, 120, 7200},
    {Unit::minute, 180, 10'800},
    {Unit::minute, 360, 21'600},
    {Unit::minute, 720, 43'200},
    {Unit::day, 1, secondsPerDay},
    {Unit::day, 2, 2 * secondsPerDay},
    {Unit::day, 7, 7 * secondsPerDay},
    {Unit::day, 14, 14 * secondsPerDay},
    {Unit::month, 1, 30.4 * secondsPerDay},
    {Unit::month, 3, 91.3 * secondsPerDay},
    {Unit::month, 6, 182.6 * secondsPerDay},
    {Unit::year, 1, 365.25 * secondsPerDay},
    {Unit::year, 2, 730.5 * secondsPerDay},
    {Unit::year, 5, 1826.25 * secondsPerDay},
}};

qint64 offsetMSecs(const QTimeZone& zone, qint64 utc)
{
    return qint64(zone.offsetFromUtc(QDateTime::fromMSecsSinceEpoch(utc, Qt::UTC))) * 1000;
}

// The smallest multiple of `step` not below `value`.
qint64 alignUp(qint64 value, qint64 step)
{
    const qint64 rest = value % step;
    if (rest == 0)
        return value;
    return rest > 0 ? value + (step - rest) : value - rest;
}

// Every instant in [lower, upper] whose wall-clock time in `zone` is a whole
// multiple of `step` after midnight (`step` divides a day). Walked in UTC
// from one offset to the next, so an hour the clock repeats gets its marks
// twice and an hour it skips gets none.
QList<Timestamp> wallClockMultiples(qint64 lower, qint64 upper, qint64 step, const QTimeZone& zone, qsizetype most)
{
    QList<Timestamp> marks;
    qint64 from = lower;
    // Each turn either adds a mark or moves to the next change of offset.
    for (qsizetype turn = 0; from <= upper && marks.size() < most && turn < 2 * most + 8; ++turn) {
        const qint64 offset = offsetMSecs(zone, from);
        const qint64 candidate = alignUp(from + offset, step) - offset;
        if (zone.hasTransitions()) {
            const auto change = zone.nextTransition(QDateTime::fromMSecsSinceEpoch(from, Qt::UTC));
            const qint64 at = change.atUtc.isValid() ? change.atUtc.toMSecsSinceEpoch() : candidate + 1;
            if (at > from && at <= candidate) {
                from = at;
                continue;
            }
        }
        if (candidate > upper)
            break;
        marks.append(timestampFromMSecs(candidate));
        from = candidate + 1;
    }
    return marks;
}

// Marks keep their days as the range moves: a day step counts days from a
// fixed origin, a week step starts on the locale's first day of the week, a
// month step on the first of a month whose number it divides, a year step on
// the first of January of a year it divides.
bool isAligned(const QDate& date, const Step& step, const QLocale& locale)
{
    if (step.count >= 7)
        return date.dayOfWeek() == int(locale.firstDayOfWeek()) && (date.toJulianDay() / 7) % (step.count / 7) == 0;
    return date.toJulianDay() % step.count == 0;
}

QDate advanced(const QDate& date, const Step& step)
{
    switch (step.unit) {
    case Unit::month: return date.addMonths(int(step.count));
    case Unit::year: return date.addYears(int(step.count));
    case Unit::day:
    case Unit::minute: break;
    }
    return date.addDays(step.count);
}

// The first date of a mark at or after `date`.
QDate firstAligned(const QDate& date, const Step& step, const QLocale& locale)
{
    switch (step.unit) {
    case Unit::month: {
        QDate first(date.year(), date.month(), 1);
        if (first < date)
            first = first.addMonths(1);
        while ((first.month() - 1) % step.count != 0)
            first = first.addMonths(1);
        return first;
    }
    case Unit::year: {
        const int year = date.month() == 1 && date.day() == 1 ? date.year() : date.year() + 1;
        return QDate(int(alignUp(year, step.count)), 1, 1);
    }
    case Unit::day:
    case Unit::minute: break;
    }
    QDate day = date;
    // A step of two weeks at most: fourteen days find its first one.
    for (int i = 0; i < 14 && !isAligned(day, step, locale); ++i)
        day = day.addDays(1);
    return day;
}

// The midnights of aligned dates in [lower, upper].
QList<Timestamp> calendarMarks(qint64 lower, qint64 upper, const Step& step, const QTimeZone& zone,
                               const QLocale& locale, qsizetype most)
{
    QList<Timestamp> marks;
    QDate date = firstAligned(QDateTime::fromMSecsSinceEpoch(lower, zone).date(), step, locale);
    while (date.isValid() && marks.size() < most) {
        const qint64 midnight = date.startOfDay(zone).toMSecsSinceEpoch();
        if (midnight > upper)
            break;
        if (midnight >= lower)
            marks.append(timestampFromMSecs(midnight));
        date = advanced(date, step);
    }
    return marks;
}

QList<Timestamp> marksOf(qint64 lower, qint64 upper, const Step& step, const QTimeZone& zone, const QLocale& locale,
                         qsizetype most)
{
    if (step.unit == Unit::minute)
        return wallClockMultiples(lower, upper, step.count * msecsPerMinute, zone, most);
    return calendarMarks(lower, upper, step, zone, locale, most);
}

QString labelOf(Timestamp mark, const Step& step, bool longerThanADay, const QTimeZone& zone, const QLocale& locale)
{
    const QDateTime local = QDateTime::fromMSecsSinceEpoch(toMSecs(mark), zone);
    switch (step.unit) {
    case Unit::minute:
        if (longerThanADay && local.time() == QTime(0, 0))
            return locale.toString(local.date(), dayFormat(locale));
        return locale.toString(local.time(), timeOfDayFormat(locale));
    case Unit::day: return locale.toString(local.date(), dayFormat(locale));
    case Unit::month: return locale.toString(local.date(), QStringLiteral("MMM yyyy"));
    case Unit::year: return locale.toString(local.date(), QStringLiteral("yyyy"));
    }
    return {};
}

// Ends on the calendar, in order and not too far apart.
bool drawable(const TimeRange& range, const QTimeZone& zone)
{
    const double span = range.seconds();
    if (!(span >= 0) || span > longestSpan)
        return false;
    for (const Timestamp end : {range.lower, range.upper}) {
        const QDate date = QDateTime::fromMSecsSinceEpoch(toMSecs(end), zone).date();
        if (!date.isValid() || date.year() < 1 || date.year() > 20'000)
            return false;
    }
    return true;
}

}  // namespace

QString timeOfDayFormat(const QLocale& locale)
{
    QString format = locale.timeFormat(QLocale::ShortFormat);
    format.remove(QRegularExpression(QStringLiteral("[:.]ss?")));
    return format;
}

QString dayFormat(const QLocale& locale)
{
    const bool monthFirst = locale.dateFormat(QLocale::ShortFormat).trimmed().startsWith(QLatin1Char('M'));
    return monthFirst ? QStringLiteral("MMM d") : QStringLiteral("d MMM");
}

QList<Mark> every(const TimeRange& range, int strideMinutes, const QTimeZone& zone, const QLocale& locale)
{
    if (strideMinutes <= 0 || minutesPerDay % strideMinutes != 0)
        return {};
    const QTimeZone tz = zone.isValid() ? zone : QTimeZone::utc();
    if (!drawable(range, tz))
        return {};
    QList<Mark> marks;
    const QString format = timeOfDayFormat(locale);
    for (const Timestamp time : wallClockMultiples(toMSecs(range.lower), toMSecs(range.upper),
                                                   qint64(strideMinutes) * msecsPerMinute, tz, mostStrideMarks)) {
        marks.append({time, locale.toString(QDateTime::fromMSecsSinceEpoch(toMSecs(time), tz).time(), format)});
    }
    return marks;
}

QList<Mark> automatic(const TimeRange& range, const QTimeZone& zone, const QLocale& locale, int maximum)
{
    const QTimeZone tz = zone.isValid() ? zone : QTimeZone::utc();
    if (maximum < 1 || !drawable(range, tz))
        return {};
    const double span = range.seconds();
    const auto choose = [&](const Step& step) -> std::optional<QList<Timestamp>> {
        // Steps far too small are not even tried: a long range would make
        // a long list for nothing.
        if (span / step.seconds > 2.0 * maximum + 2)
            return std::nullopt;
        QList<Timestamp> marks = marksOf(toMSecs(range.lower), toMSecs(range.upper), step, tz, locale, maximum + 1);
        if (marks.size() > maximum)
            return std::nullopt;
        return marks;
    };
    std::optional<Step> chosen;
    QList<Timestamp> times;
    for (const Step& step : roundSteps) {
        if (auto marks = choose(step)) {
            chosen = step;
            times = std::move(*marks);
            break;
        }
    }
    // Longer still: 10, 20, 50, 100 … years.
    for (qint64 years = 10; !chosen && years <= 10'000; years *= 10) {
        for (const qint64 factor : {1, 2, 5}) {
            const Step step{Unit::year, years * factor, double(years * factor) * 365.25 * secondsPerDay};
            if (auto marks = choose(step)) {
                chosen = step;
                times = std::move(*marks);
                break;
            }
        }
    }
    if (!chosen)
        return {};
    QList<Mark> marks;
    marks.reserve(times.size());
    for (const Timestamp time : times)
        marks.append({time, labelOf(time, *chosen, span > secondsPerDay, tz, locale)});
    return marks;
}

}  // namespace TimeMarks
