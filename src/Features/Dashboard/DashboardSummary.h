#pragma once

#include "Domain/Models/DeviceReading.h"
#include "Features/Common/ChargerSnapshot.h"

#include <QHash>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class DeviceRecord;

// The dashboard's own rules: which devices count as connected, the section
// details and what the header offers to pick the charger with.
namespace DashboardSummary {

// Registered devices (in the given order) that have a live reading under
// their reading key; unregistered readings never appear.
QList<std::shared_ptr<DeviceRecord>> connectedDevices(const QList<std::shared_ptr<DeviceRecord>>& devices,
                                                      const QHash<QString, DeviceReading>& readings);

// "2 de 6 puertos en uso": the active charger's ports in use (a device on
// them, live or not; a port whose device is gone is free) out of its
// profile's ports, "0 de 0" when the profile does not resolve.
QString portsInUseText(const ChargerSnapshot& activeCharger, const QList<std::shared_ptr<DeviceRecord>>& devices);

// The alerts section's title detail: the count of every unread alert followed
// by " sin leer"; none without unread alerts.
std::optional<QString> unreadAlertsDetail(int unreadCount);
// How many unread alerts are listed: the newest five at most.
inline constexpr int maximumAlertsShown = 5;
int alertsShown(int unreadCount);

// The header's charger choice: nothing without chargers, a name pill for one,
// a picker for two or more.
enum class ChargerChoice { none, namePill, picker };
ChargerChoice chargerChoice(int chargerCount);

}  // namespace DashboardSummary
