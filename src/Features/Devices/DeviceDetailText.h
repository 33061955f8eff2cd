#pragma once

#include "Core/DisplayPreferences.h"
#include "Domain/Models/Clock.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/PowerSample.h"
#include "Domain/Models/ProviderStatus.h"
#include "Features/Common/Tone.h"

#include <QList>
#include <QString>

#include <optional>
#include <utility>

class DeviceRecord;

// The texts of the device detail pane, worked out from the record, its live
// reading (if any) and the provider statuses.
namespace DeviceDetailText {

// Maker, model and category label, the empty ones left out, joined by " · ";
// maker and model each isolated, as the user or the hardware wrote them.
QString description(const DeviceRecord& device);

// The status pill: "Manual" for a hand-entered device, else "Sin conexión"
// without a reading, else the reading's state label.
QString statusText(const DeviceRecord& device, const std::optional<DeviceReading>& reading);
// Colour of the pill and of the state text: from the reading alone.
Tone statusTone(const std::optional<DeviceReading>& reading);
// "Desconocido" without a reading.
QString chargingStateText(const std::optional<DeviceReading>& reading);

// The reading's time, else the time of the last hand-entered level, else the
// last time the device was seen.
std::optional<Timestamp> lastUpdate(const DeviceRecord& device, const std::optional<DeviceReading>& reading);
QString lastUpdateText(const DeviceRecord& device, const std::optional<DeviceReading>& reading,
                       const Clock& clock = Clock::system());

// "USB devices (USB). Medido para batería: <origin>." — where the shown
// values come from.
QString sourceDescription(const DeviceRecord& device, const std::optional<DeviceReading>& reading,
                          const QList<ProviderStatus>& statuses);

// The level typed by hand as a provenance-carrying value ("Introducido por
// el usuario"), or none ("Sin lectura"); a level outside 0–100 % keeps the
// origin but has no value.
SourcedValue manualOrUnavailable(const DeviceRecord& device);

// The three tiles of "Estado actual": battery level, charging power,
// temperature; each value with its text ("No disponible" without a number,
// and for a level outside 0–100 %).
struct Tile {
    QString title;
    QString symbol;
    SourcedValue value;
    QString text;

    bool operator==(const Tile&) const = default;
};
QList<Tile> stateTiles(const DeviceRecord& device, const std::optional<DeviceReading>& reading, TemperatureUnit unit);

// The characteristics entered in the editor: whether there are any, and the
// rows to show, label and value.
bool hasSpecs(const DeviceRecord& device);
QList<std::pair<QString, QString>> specRows(const DeviceRecord& device);

// What the 24-hour history card draws: battery points of any provenance
// (levels within 0–100 % only) and samples with real input power; a chart
// needs two points of its kind.
struct HistoryContent {
    QList<std::pair<Timestamp, double>> batteryPoints;
    QList<PowerSample> powerSamples;

    bool showsBatteryChart() const { return batteryPoints.size() >= 2; }
    bool showsPowerChart() const { return powerSamples.size() >= 2; }
    bool isEmpty() const { return !showsBatteryChart() && !showsPowerChart(); }
};
HistoryContent historyContent(const QList<PowerSample>& history);
// Label of a battery-chart mark: its whole part, then " %".
QString batteryAxisLabel(double level);

// "73 %": the whole part of the slider's level.
QString levelText(double level);
// Where a 0–100 slider starts for `level`: its whole part when it is a
// level, else the middle.
int sliderLevel(std::optional<double> level);
// "¿Eliminar <name>?", the name isolated.
QString deleteTitle(const DeviceRecord& device);

}  // namespace DeviceDetailText
