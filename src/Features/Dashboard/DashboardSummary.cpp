/*
 * Holds the dashboard's small decisions as functions without state, so the view can ask for the
 * same answer on each rebuild.
 */
#include "Features/Dashboard/DashboardSummary.h"

#include "Data/DeviceRecord.h"

#include <algorithm>

namespace DashboardSummary {

QList<std::shared_ptr<DeviceRecord>> connectedDevices(const QList<std::shared_ptr<DeviceRecord>>& devices,
                                                      const QHash<QString, DeviceReading>& readings)
{
    QList<std::shared_ptr<DeviceRecord>> result;
    // Null entries are skipped before their key is asked for, and copying in sequence keeps the
    // order of the given list.
    std::copy_if(devices.cbegin(), devices.cend(), std::back_inserter(result),
                 [&](const auto& device) { return device && readings.contains(device->readingKey()); });
    return result;
}

QString portsInUseText(const ChargerSnapshot& activeCharger, const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    // An unresolved profile has no port list to count, so the total falls back to 0.
    const qsizetype ports = activeCharger.profile ? activeCharger.profile->ports.size() : 0;
    return QString::number(portsInUse(activeCharger, devices)) + QStringLiteral(" de ") + QString::number(ports)
           + QStringLiteral(" puertos en uso");
}

std::optional<QString> unreadAlertsDetail(int unreadCount)
{
    if (unreadCount <= 0)
        return std::nullopt;
    return QString::number(unreadCount) + QStringLiteral(" sin leer");
}

// Bounds the count at both ends: 8 unread alerts give 5, 3 give 3 and a negative count gives 0.
int alertsShown(int unreadCount) { return std::clamp(unreadCount, 0, maximumAlertsShown); }

ChargerChoice chargerChoice(int chargerCount)
{
    if (chargerCount >= 2)
        return ChargerChoice::picker;
    return chargerCount == 1 ? ChargerChoice::namePill : ChargerChoice::none;
}

}  // namespace DashboardSummary
