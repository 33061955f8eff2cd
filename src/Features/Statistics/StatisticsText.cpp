/*
 * Works out the texts and chart data of the statistics screen from figures already computed, with
 * no state between calls. Missing or unusable input becomes a fixed phrase, an empty result or a
 * stride that shows one label. tiles() builds on usableEnergy() and comparison(); dailyContent()
 * picks what the daily card holds, dailyBars() fills its chart, labelStride() thins the day labels
 * and ringKey() groups the shares by name.
 */
#include "Features/Statistics/StatisticsText.h"

#include "Core/DurationText.h"
#include "Core/Format.h"
#include "Features/Common/TimeMarks.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>

namespace StatisticsText {

namespace {

const QString notComparable = QStringLiteral("Sin periodo comparable");

Tile tile(const char* symbol, const QString& title, std::optional<double> watts, DataSource source,
          std::optional<double> previous)
{
    return {QString::fromLatin1(symbol), title, Format::watts(watts), comparison(watts, previous),
            watts ? source : DataSource::unavailable};
}

}  // namespace

QString comparison(std::optional<double> current, std::optional<double> previous)
{
    // Written as a negated test so that a previous figure that is not a number is refused along
    // with 0 and negatives.
    if (!current || !previous || !(*previous > 0))
        return notComparable;
    const double percent = (*current - *previous) / *previous * 100;
    // Dividing by a very small previous figure can overflow to infinity, which has no percentage
    // to print.
    if (!std::isfinite(percent))
        return notComparable;
    // The arrow carries the sign, so the number is printed without it: 8 against 10 is -20, shown
    // as ▼ and 20. No change counts as ▲.
    return (percent >= 0 ? QStringLiteral("▲") : QStringLiteral("▼")) + QLatin1Char(' ')
           + Format::number(std::abs(percent), 0) + QStringLiteral(" % vs. anterior");
}

std::optional<double> usableEnergy(const PowerSummary& summary)
{
    if (!summary.energy || !(summary.energy->spanSeconds > 0))
        return std::nullopt;
    // Half is enough: 43200 s covered of 86400 s gives 0.5 and passes. A ratio that is not a
    // number fails the negated test.
    if (!(summary.energy->coveredSeconds / summary.energy->spanSeconds >= 0.5))
        return std::nullopt;
    return summary.energy->wattHours;
}

QList<Tile> tiles(const PowerSummary& current, const std::optional<PowerSummary>& previous, EnergyUnit unit)
{
    // A missing previous period and a figure missing within it both come out as none. Each reader
    // must return an optional, which is why the one for connected time spells out its return type.
    const auto previousOf = [&](auto read) -> std::optional<double> {
        return previous ? read(*previous) : std::nullopt;
    };
    QList<Tile> result;

    // The same coverage rule is applied to both periods, so a thinly covered one is neither shown
    // nor compared with.
    const std::optional<double> energy = usableEnergy(current);
    result.append({QStringLiteral("bolt.fill"), QStringLiteral("Energía acumulada"),
                   energy ? Format::energy(energy, unit) : QStringLiteral("Datos insuficientes"),
                   comparison(energy, previousOf([](const PowerSummary& s) { return usableEnergy(s); })),
                   energy ? DataSource::calculated : DataSource::unavailable});

    result.append(tile("chart.bar.fill", QStringLiteral("Potencia media"), current.averagePower, DataSource::calculated,
                       previousOf([](const PowerSummary& s) { return s.averagePower; })));
    result.append(tile("gauge.with.dots.needle.100percent", QStringLiteral("Pico de potencia"), current.peakPower,
                       DataSource::measured, previousOf([](const PowerSummary& s) { return s.peakPower; })));

    result.append(
        {QStringLiteral("powerplug"), QStringLiteral("Tiempo conectado"), durationText(current.connectedSeconds),
         comparison(current.connectedSeconds,
                    previousOf([](const PowerSummary& s) -> std::optional<double> { return s.connectedSeconds; })),
         DataSource::calculated});
    return result;
}

QString comparisonNote(StatisticsPeriod period)
{
    return QStringLiteral("Las comparativas se hacen contra los ")
           + QString::number(StatisticsPeriods::rawValue(period))
           + QStringLiteral(" días anteriores. Solo se usan mediciones reales; los datos estimados y manuales se "
                            "excluyen de la energía.");
}

DailyContent dailyContent(const QList<std::pair<Timestamp, double>>& daily)
{
    if (daily.isEmpty())
        return DailyContent::noDays;
    // Days are tested one by one, not summed: two days of 0.006 Wh still count as zero energy.
    for (const auto& [day, wattHours] : daily)
        if (wattHours >= 0.01)
            return DailyContent::bars;
    return DailyContent::zeroEnergy;
}

DailyBars dailyBars(const QList<std::pair<Timestamp, double>>& daily, const QTimeZone& zone, const QLocale& locale)
{
    DailyBars bars;
    if (daily.isEmpty())
        return bars;
    const QTimeZone tz = zone.isValid() ? zone : QTimeZone::utc();
    const auto dateOf = [&](Timestamp t) { return QDateTime::fromMSecsSinceEpoch(toMSecs(t), tz).date(); };
    const QDate first = dateOf(daily.first().first);
    const QDate last = dateOf(daily.last().first);
    // Both ends count: 3 May to 6 May makes 4 bars. The list must run in ascending time, as its
    // first and last entries set the range; if the last day comes before the first, the result is
    // empty.
    const qint64 count = first.daysTo(last) + 1;
    if (count <= 0)
        return bars;
    bars.wattHours.fill(0.0, count);
    for (const auto& [day, wattHours] : daily) {
        // Entries that fall on the same date add up in one bar. In the range from 3 May, an entry
        // of 5 May goes to index 2.
        const qint64 index = first.daysTo(dateOf(day));
        // A figure that is not finite would take the scale of every other bar.
        if (index >= 0 && index < count && std::isfinite(wattHours))
            bars.wattHours[index] += wattHours;
    }
    for (qint64 i = 0; i < count; ++i)
        bars.labels.append(locale.toString(first.addDays(i), TimeMarks::dayFormat(locale)));
    return bars;
}

int labelStride(qsizetype days, double width, double labelWidth)
{
    // Room on either side of a label, so that neighbours never touch; the
    // chart also gives each label no more than its share of the axis.
    constexpr double margin = 16;
    if (days <= 1)
        return 1;
    const int most = int(std::min<qsizetype>(days, std::numeric_limits<int>::max()));
    const double room = std::max(labelWidth, 0.0) + margin;
    // A chart not laid out yet may have no width; the largest stride then leaves just the first
    // day's label.
    if (!(width > 0) || !std::isfinite(width) || !std::isfinite(room))
        return most;
    for (int stride = 1; stride < most; ++stride) {
        // Rounded up, as day 0 is labelled too. For 30 days, a width of 600 and labels 44 wide,
        // room is 60: stride 3 shows 10 labels and needs 11 × 60 = 660, stride 4 shows 8 and needs
        // 540, so 4 is returned.
        const qsizetype shown = (days + stride - 1) / stride;
        if (double(shown + 1) * room <= width)
            return stride;
    }
    return most;
}

RingKey ringKey(const QList<DeviceShare>& shares)
{
    RingKey key;
    key.nameOf.reserve(shares.size());
    for (const DeviceShare& share : shares) {
        // Shares named A, B, A give the names A, B and the entries 0, 1, 0.
        qsizetype entry = key.names.indexOf(share.deviceName);
        if (entry < 0) {
            entry = key.names.size();
            key.names.append(share.deviceName);
        }
        key.nameOf.append(entry);
    }
    return key;
}

}  // namespace StatisticsText
