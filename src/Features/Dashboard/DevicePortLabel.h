#pragma once

#include "Domain/Models/PortSpec.h"
#include "Features/Common/ChargerSnapshot.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// Which charger port a registered device sits on, as the dashboard names it.
namespace DevicePortLabel {

// "USB-C 2" for port C2, "USB-A 1" for port A1: the connector, a blank and
// the port id without its type letter, isolated as a stored text.
QString of(const PortSpec& port);

// The label of the device `deviceID` on the chargers, searched on the active
// charger first, then on the others in their order. On each charger only the
// first port record naming the device counts; when its charger's profile does
// not resolve or has no port of that id, the next charger is tried. Absent
// when no charger gives a label.
std::optional<QString> find(const QUuid& deviceID, const std::optional<QUuid>& activeChargerID,
                            const QList<ChargerSnapshot>& chargers);

}  // namespace DevicePortLabel
