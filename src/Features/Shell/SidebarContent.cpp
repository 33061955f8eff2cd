/*
 * Turns charger and alert data into the texts and flags the sidebar shows. chargerCard settles on
 * the first thing that could not be read, in the order chargers, devices, ports, and only then
 * works out the dot and the caption.
 */
#include "Features/Shell/SidebarContent.h"

#include "Data/ChargerRecord.h"
#include "Domain/Models/NumberText.h"
#include "Features/Common/ReadFailureNote.h"

namespace SidebarContent {

std::optional<QString> unreadBadgeText(qsizetype unread)
{
    if (unread <= 0)
        return std::nullopt;
    return QString::number(unread);
}

QString chargerCaption(const ChargerProfile& profile)
{
    return NumberText::wholeNumber(profile.totalMaxWatts) + QStringLiteral(" W · ")
           + QString::number(profile.ports.size()) + QStringLiteral(" puertos");
}

namespace {

// The reason goes in twice: worded for the reader in the caption, and raw in readFailure, which
// marks the card as unread.
ChargerCard unreadCard(const QString& name, const QString& reason)
{
    return ChargerCard{name, false, readFailureText(reason), reason};
}

}  // namespace

std::optional<ChargerCard> chargerCard(const std::optional<ActiveCharger>& active,
                                       const QList<std::shared_ptr<DeviceRecord>>& devices,
                                       const ChargerCardFailures& failures, const ChargerSnapshotRead& readPorts)
{
    // Checked before `active`, because a refused list also leaves no active charger and would
    // otherwise hide the card.
    if (failures.chargers)
        return unreadCard(QStringLiteral("Cargador activo"), *failures.chargers);
    if (!active)
        return std::nullopt;
    const QString name = active->charger->name();
    // Without the devices every port would look free.
    if (failures.devices)
        return unreadCard(name, *failures.devices);
    const auto snapshot = readPorts(*active->charger);
    if (snapshot.failure)
        return unreadCard(name, *snapshot.failure);
    const bool hasDevice = portsInUse(*snapshot.value, devices) >= 1;
    return ChargerCard{name, hasDevice, chargerCaption(active->profile), std::nullopt};
}

}  // namespace SidebarContent
