/*
 * Checks how a history range becomes a time interval and how it is written as text. Fixed ranges
 * count exact seconds back from now, the custom one takes two dates in either order, and its
 * initial start is found by calendar days instead. That difference shows only when the clocks
 * change, so two tests first set the process's time zone to one with daylight saving.
 */
#include "Features/History/HistoryRange.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cstdlib>

namespace {

Timestamp at(qint64 seconds) { return timestampFromMSecs(seconds * 1000); }

// The process's time zone for the duration of a test.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) : m_previous(qgetenv("TZ"))
    {
        // The old value is already saved by the initializer list when this overwrites it; tzset()
        // then makes the C library take up the new zone.
        qputenv("TZ", zone);
        ::tzset();
    }
    ~ZoneScope()
    {
        // A null value means TZ was not set; putting back an empty text would not restore that.
        if (m_previous.isNull())
            qunsetenv("TZ");
        else
            qputenv("TZ", m_previous);
        ::tzset();
    }

private:
    QByteArray m_previous;
};

}  // namespace

TEST(HistoryRangeTest, RawValuesAndLabelsInPillOrder)
{
    QStringList raw;
    QStringList labels;
    for (const HistoryRange range : HistoryRanges::all) {
        raw << HistoryRanges::rawValue(range);
        labels << HistoryRanges::pillLabel(range);
    }
    EXPECT_EQ(raw, (QStringList{"day", "week", "month", "custom"}));
    EXPECT_EQ(labels, (QStringList{"24 h", "7 días", "30 días", "Personalizado"}));
}

TEST(HistoryRangeTest, OnlyTheFourRawValuesAreRanges)
{
    // Matching is exact: a capital letter, a leading space or the visible label "24 h" is enough
    // to be refused.
    const QList<std::pair<QString, std::optional<HistoryRange>>> cases{
        {"day", HistoryRange::day},
        {"week", HistoryRange::week},
        {"month", HistoryRange::month},
        {"custom", HistoryRange::custom},
        {"Day", std::nullopt},
        {"24 h", std::nullopt},
        {"", std::nullopt},
        {" day", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(HistoryRanges::fromRawValue(text), expected) << text.toStdString();
}

TEST(HistoryRangeTest, IntervalsEndNowOrSpanTheCustomDatesInOrder)
{
    const Timestamp now = at(1'700'000'000);
    const Timestamp a = at(1'600'000'000);
    const Timestamp b = at(1'650'000'000);
    struct Case {
        HistoryRange range;
        Timestamp start;
        Timestamp end;
        TimeRange expected;
    };
    // The fixed ranges are given a and b too, which shows that the custom dates do not affect
    // them.
    const QList<Case> cases{
        {HistoryRange::day, a, b, {at(1'700'000'000 - 86'400), now}},
        {HistoryRange::week, a, b, {at(1'700'000'000 - 604'800), now}},
        {HistoryRange::month, a, b, {at(1'700'000'000 - 2'592'000), now}},
        {HistoryRange::custom, a, b, {a, b}},
        {HistoryRange::custom, b, a, {a, b}},  // "Hasta" before "Desde"
        {HistoryRange::custom, a, a, {a, a}},  // one instant
    };
    for (const auto& c : cases) {
        EXPECT_EQ(HistoryRanges::interval(c.range, c.start, c.end, now), c.expected)
            << HistoryRanges::rawValue(c.range).toStdString();
    }
}

TEST(HistoryRangeTest, ThirtyDaysAreExactSecondsAcrossADaylightSavingChange)
{
    const ZoneScope zone("Europe/Madrid");
    // 2023-11-15 12:00 local; 30 days earlier lies before the change of 29 October.
    const Timestamp now = fromDateTime(QDateTime(QDate(2023, 11, 15), QTime(12, 0), QTimeZone("Europe/Madrid")));
    const TimeRange month = HistoryRanges::interval(HistoryRange::month, now, now, now);
    // Noon is 11:00 UTC here, and 30 × 86,400 s earlier it is 13:00 local time on 16 October.
    // Going back to noon by calendar days would give an hour more, 2,595,600 s.
    EXPECT_EQ(secondsBetween(month.lower, month.upper), 2'592'000.0);
}

TEST(HistoryRangeTest, TheCustomStartIsThreeCalendarDaysBackAtTheSameClockTime)
{
    const ZoneScope zone("Europe/Madrid");
    const QTimeZone madrid("Europe/Madrid");
    // Across the change of 29 October 2023 the three days are 73 hours.
    const QDateTime now(QDate(2023, 10, 31), QTime(9, 30), madrid);
    // The function is given only an instant, so the zone has to come from the process. Going back
    // 72 hours would land on 10:30; reaching 9:30 takes 73.
    const QDateTime start = toDateTime(HistoryRanges::initialCustomStart(fromDateTime(now))).toTimeZone(madrid);
    EXPECT_EQ(start.date(), QDate(2023, 10, 28));
    EXPECT_EQ(start.time(), QTime(9, 30));
    EXPECT_EQ(secondsBetween(fromDateTime(start), fromDateTime(now)), 73 * 3600.0);
}
