/*
 * Finds the port a device sits on and names it. find() decides the order of the chargers,
 * labelOn() searches a single one by matching its port record to the profile's port of the same
 * id, and of() writes the label.
 */
#include "Features/Dashboard/DevicePortLabel.h"

#include "DesignSystem/PlainText.h"
#include "Domain/Models/RecordID.h"

#include <algorithm>

namespace DevicePortLabel {

namespace {

std::optional<QString> labelOn(const ChargerSnapshot& charger, const QUuid& deviceID)
{
    const auto slot = std::find_if(charger.ports.cbegin(), charger.ports.cend(), [&](const PortSlot& candidate) {
        return RecordID::same(candidate.deviceID, deviceID);
    });
    // The slot holds only a port id; the connector type comes from the profile, so without one
    // there is no label.
    if (slot == charger.ports.cend() || !charger.profile)
        return std::nullopt;
    const auto& ports = charger.profile->ports;
    const auto port = std::find_if(ports.cbegin(), ports.cend(),
                                   [&](const PortSpec& p) { return p.id == slot->portID; });
    if (port == ports.cend())
        return std::nullopt;
    return of(*port);
}

}  // namespace

QString of(const PortSpec& port)
{
    const QString connector = port.type == PortType::usbC ? QStringLiteral("USB-C") : QStringLiteral("USB-A");
    // Dropping the first character turns "C2" into "2".
    return connector + QLatin1Char(' ') + PlainText::isolated(port.id.mid(1));
}

std::optional<QString> find(const QUuid& deviceID, const std::optional<QUuid>& activeChargerID,
                            const QList<ChargerSnapshot>& chargers)
{
    if (activeChargerID) {
        for (const auto& charger : chargers) {
            if (RecordID::same(charger.id, *activeChargerID)) {
                if (auto label = labelOn(charger, deviceID))
                    return label;
                // The active charger gave no label, so the search moves on to the others.
                break;
            }
        }
    }
    for (const auto& charger : chargers) {
        // Already tried above; with no active charger the first loop is skipped and this one
        // should pass over none.
        if (RecordID::same(activeChargerID, charger.id))
            continue;
        if (auto label = labelOn(charger, deviceID))
            return label;
    }
    return std::nullopt;
}

}  // namespace DevicePortLabel
