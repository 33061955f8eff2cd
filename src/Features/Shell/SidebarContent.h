#pragma once

#include "Core/ActiveCharger.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class DeviceRecord;

// What the sidebar shows beside its fixed rows, worked out without widgets.
namespace SidebarContent {

// The alerts row's badge: the plain count, uncapped; none without unread alerts.
std::optional<QString> unreadBadgeText(qsizetype unread);

// The card of the active charger at the foot of the sidebar.
struct ChargerCard {
    QString name;
    // Green dot: at least one port in use; a port whose device is gone is free.
    bool hasDevice = false;
    // "<watts> W · <ports> puertos", whatever the count.
    QString caption;

    bool operator==(const ChargerCard&) const = default;
};

QString chargerCaption(const ChargerProfile& profile);
// None without an active charger; reads the charger's assignments and
// looks their devices up in `devices`.
std::optional<ChargerCard> chargerCard(const std::optional<ActiveCharger>& active,
                                       const QList<std::shared_ptr<DeviceRecord>>& devices);

}  // namespace SidebarContent
