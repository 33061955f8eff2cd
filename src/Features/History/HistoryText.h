#pragma once

#include "Core/DisplayPreferences.h"
#include "Domain/Models/ChargingSession.h"
#include "Domain/Models/DataSource.h"
#include "Domain/Models/EnergyResult.h"
#include "Domain/Models/PowerSummary.h"
#include "Domain/Models/Timestamp.h"
#include "Features/History/HistoryRange.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The history screen's rules and texts, free of widgets.
namespace HistoryText {

// "Ohmcrest-<raw value of the range>-<UTC date as yyyy-MM-dd>.csv".
QString csvFileName(HistoryRange range, Timestamp now);

// The inputs a load depends on, as one text: a change of any of them is a
// new load. Both custom dates count, also while another range is chosen.
QString loadKey(HistoryRange range, const std::optional<QString>& deviceKey, Timestamp customStart,
                Timestamp customEnd);

// Longest gap between two samples that history calculations still bridge:
// four monitoring intervals, never less than 120 s.
double maxGap(double refreshInterval);

// An energy total is trusted when its real measurements cover at least half
// of a period longer than zero.
bool hasSufficientCoverage(const std::optional<EnergyResult>& energy);
// Covered share of the span in whole percent, truncated (49.9 gives 49);
// 0 for an empty span.
int coveragePercent(const EnergyResult& energy);

// One of the five summary tiles.
struct Tile {
    QString symbol;
    QString title;
    QString value;
    std::optional<QString> footnote;
    DataSource source = DataSource::unavailable;

    bool operator==(const Tile&) const = default;
};
QList<Tile> tiles(const PowerSummary& summary, EnergyUnit unit);

// "0 min" for no charging time; any positive time reads at least a minute.
QString chargingTimeText(double seconds);
// Date with abbreviated month and short time, in the user's locale and zone.
QString dateTimeText(Timestamp time);
// The level with no decimals and " %", or "No disponible" (also for a
// level outside 0–100 %).
QString levelText(std::optional<double> level);

// The sessions table shows at most this many rows, newest first.
inline constexpr int maxSessionRows = 50;
// "Dispositivo", "Inicio", "Duración", "Nivel", "Energía", "Media", "Pico".
QStringList sessionHeader();
// The seven cells of one session's row.
QStringList sessionRow(const ChargingSession& session, EnergyUnit unit);

// Marks of the battery chart: the value truncated to a whole number, " %".
QString levelAxisLabel(double percent);
// Marks of the energy chart, always in watt-hours: one decimal, " Wh".
QString energyAxisLabel(double wattHours);

// The orange note of the energy card without sufficient coverage.
QString insufficientEnergyNote();

}  // namespace HistoryText
