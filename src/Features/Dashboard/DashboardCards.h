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

// What the dashboard's cards share: the colour of a tone, and this
// computer's card, built whole from its reading.
namespace DashboardCards {

// This computer's battery and adapter.
QWidget* macStatus(const DeviceReading& reading, TemperatureUnit unit, QWidget* parent);

}  // namespace DashboardCards
