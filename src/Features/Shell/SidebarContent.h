#pragma once

#include "Core/ActiveCharger.h"
#include "Features/Common/ChargerSnapshot.h"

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
    // "<watts> W · <ports> puertos", whatever the count; "No se pudo leer: …"
    // when the card could not be read.
    QString caption;
    // Why the charger, its ports or the devices on them could not be read;
    // the dot then shows nothing, as nothing is known.
    std::optional<QString> readFailure;

    bool operator==(const ChargerCard&) const = default;
};

// The lists the card is read from that the store refused.
struct ChargerCardFailures {
    std::optional<QString> chargers;
    std::optional<QString> devices;
};

QString chargerCaption(const ChargerProfile& profile);
// None without an active charger; reads the charger's assignments with
// `readPorts`, only when the lists given were read, and looks their devices
// up in `devices`. A list that could not be read, given or read here, gives
// a card saying so, named after the active charger when it is known and
// "Cargador activo" otherwise: never no card.
std::optional<ChargerCard> chargerCard(const std::optional<ActiveCharger>& active,
                                       const QList<std::shared_ptr<DeviceRecord>>& devices,
                                       const ChargerCardFailures& failures = {},
                                       const ChargerSnapshotRead& readPorts = &ChargerSnapshot::read);

}  // namespace SidebarContent
