#pragma once

#include "Core/SaveChanges.h"
#include "Domain/Models/ChargerProfile.h"
#include "Domain/Models/Clock.h"
#include "Domain/Models/GenericChargerSpec.h"

#include <QString>
#include <QUuid>

#include <memory>
#include <optional>

class ChargerRecord;
class PortAssignmentRecord;
class StoreContext;

// Every change the screens make to chargers and their ports. Each one is
// saved at once through changeAndSave(): a failure is logged and comes back
// worded for the user, and the change is undone, so the screen shows what
// is stored. A change that must read the ports first (a generic charger's
// new ports) writes nothing when that read fails.
namespace ChargerCommands {

struct Added {
    std::shared_ptr<ChargerRecord> charger;  // in the context only when saved
    SaveResult saved;
};

// A charger of a catalog model, named after it, with an empty port record
// per port of the model.
Added add(StoreContext& context, const ChargerProfile& profile, const Clock& clock = Clock::system());
// A generic charger as described, with an empty port record per port.
Added addGeneric(StoreContext& context, const QString& name, const GenericChargerSpec& spec,
                 const Clock& clock = Clock::system());

// The name is stored as given; refusing a blank one is the screen's call.
SaveResult rename(StoreContext& context, ChargerRecord& charger, const QString& name);
// New name and ports of a generic charger: port records of ports it keeps
// keep their device and estimate, the others go, new ports get empty ones.
SaveResult editGeneric(StoreContext& context, ChargerRecord& charger, const QString& name,
                       const GenericChargerSpec& spec);
// The charger and its port records; devices and history stay.
SaveResult remove(StoreContext& context, const std::shared_ptr<ChargerRecord>& charger);

// Puts a device on a port, or frees it with none; the port's estimate stays
// whichever device sits on it.
SaveResult assignDevice(StoreContext& context, PortAssignmentRecord& port, const std::optional<QUuid>& deviceID);
// The power typed for the port's device, or none to clear it.
SaveResult setEstimate(StoreContext& context, PortAssignmentRecord& port, std::optional<double> watts);

}  // namespace ChargerCommands
