#pragma once

#include "Core/DisplayPreferences.h"
#include "DesignSystem/AdaptiveColor.h"
#include "Domain/Models/ChargerProfile.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/PowerSample.h"
#include "Features/Common/ChargerSnapshot.h"
#include "Features/Common/Tone.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class DeviceRecord;
class QWidget;

// The cards the dashboard places, each built whole from what the dashboard
// holds at a redraw; none keeps state or writes anything.
namespace DashboardCards {

AdaptiveColor color(Tone tone);

// The active charger: drawing, name and model, status, chips, and the power
// in use and still available.
QWidget* chargerHero(const ChargerSnapshot& charger, const ChargerProfile& profile,
                     const QList<std::shared_ptr<DeviceRecord>>& devices,
                     const QHash<QString, DeviceReading>& readings, QWidget* parent);

// One registered device with a live reading.
QWidget* deviceLive(const DeviceRecord& device, const std::optional<DeviceReading>& reading,
                    const std::optional<QString>& portLabel, QWidget* parent);

// The current real input power and the chart of the last hour.
QWidget* powerTimeline(const QList<PowerSample>& samples, const QHash<QString, DeviceReading>& readings,
                       std::optional<double> maxWatts, QWidget* parent);

// This computer's battery and adapter.
QWidget* macStatus(const DeviceReading& reading, TemperatureUnit unit, QWidget* parent);

} // namespace DashboardCards
