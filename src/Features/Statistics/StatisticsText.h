#pragma once

#include "Core/DisplayPreferences.h"
#include "Domain/Models/DataSource.h"
#include "Domain/Models/PowerSummary.h"
#include "Domain/Models/Timestamp.h"
#include "Features/Statistics/StatisticsPeriod.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <optional>
#include <utility>

// What the statistics screen writes, worked out without widgets.
namespace StatisticsText {

// "▲ 20 % vs. anterior" for 12 against 10; "Sin periodo comparable" when
// either side is missing or the earlier one is not above 0.
QString comparison(std::optional<double> current, std::optional<double> previous);

// The watt-hours of a summary when its energy covers at least half of a
// span longer than 0; otherwise none.
std::optional<double> usableEnergy(const PowerSummary& summary);

struct Tile {
    QString symbol;
    QString title;
    QString value;
    QString footnote;  // the comparison with the period before
    DataSource source = DataSource::unavailable;

    bool operator==(const Tile&) const = default;
};

// The four figures of the current period, each compared with the previous
// one: energy, average power, peak power, connected time.
QList<Tile> tiles(const PowerSummary& current, const std::optional<PowerSummary>& previous, EnergyUnit unit);

// The note under the tiles, naming the period the figures are compared with.
QString comparisonNote(StatisticsPeriod period);

// What the daily energy card holds.
enum class DailyContent {
    noDays,      // no day with a result
    zeroEnergy,  // days, but none reaching 0.01 Wh
    bars,
};
DailyContent dailyContent(const QList<std::pair<Timestamp, double>>& daily);

// The bars of the daily chart: one per calendar day of `zone` from the
// first day with a result to the last, 0 Wh on days without one (or whose
// figure is not finite), labelled
// with the day of the month and the short month name. So that labels do
// not collide, at most `maxLabels` carry their text (every nth day, the
// first included); the others are empty.
struct DailyBars {
    QList<double> wattHours;
    QStringList labels;

    bool operator==(const DailyBars&) const = default;
};
DailyBars dailyBars(const QList<std::pair<Timestamp, double>>& daily, const QTimeZone& zone, int maxLabels,
                    const QLocale& locale = QLocale());

}  // namespace StatisticsText
