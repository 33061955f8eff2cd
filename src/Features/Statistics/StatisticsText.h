#pragma once

#include "Core/DisplayPreferences.h"
#include "Domain/Models/DataSource.h"
#include "Domain/Models/DeviceShare.h"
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
// figure is not finite), each labelled with the day of the month and the
// short month name.
struct DailyBars {
    QList<double> wattHours;
    QStringList labels;

    bool operator==(const DailyBars&) const = default;
};
DailyBars dailyBars(const QList<std::pair<Timestamp, double>>& daily, const QTimeZone& zone,
                    const QLocale& locale = QLocale());

// Every how many days a day label shows (the first day's always) on a day
// axis `width` wide whose widest label is `labelWidth`: 1 while every label
// has room, else the smallest stride at which the labels shown, each given
// an equal share of the axis, keep apart. Each day keeps its mark.
int labelStride(qsizetype days, double width, double labelWidth);

// The ring's key: colours go by device name, in the order the names first
// come (largest share first), so devices that share a name share a colour
// and one legend entry.
struct RingKey {
    QStringList names;        // the legend's entries, in colour order
    QList<qsizetype> nameOf;  // for each share, its entry in `names`

    bool operator==(const RingKey&) const = default;
};
RingKey ringKey(const QList<DeviceShare>& shares);

}  // namespace StatisticsText
