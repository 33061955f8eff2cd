#pragma once

#include "Domain/Models/ChargerLoad.h"
#include "Domain/Models/ChargerProfile.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/PortAssignment.h"

#include <QHash>
#include <QList>
#include <QString>

// Chargers report nothing per port, so a port's load comes from the device the
// user put on it (its own input-power reading) or from the user's estimate.
namespace ChargerLoadCalculator {

// `readings` are the live readings keyed by device key. Only the first
// assignment of a port counts; assignments naming no port of the profile are
// ignored. A real reading always wins over an estimate.
ChargerLoad load(const ChargerProfile& profile, const QList<PortAssignment>& assignments,
                 const QHash<QString, DeviceReading>& readings);

// The ports in use, as every screen counts them: the profile's ports whose
// first assignment names a device (an estimate alone does not occupy a
// port). Always load(…).occupiedPorts for the same profile and assignments.
int portsInUse(const ChargerProfile& profile, const QList<PortAssignment>& assignments);

}  // namespace ChargerLoadCalculator
