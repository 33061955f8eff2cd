#include "Core/ChargerCommands.h"

#include "Data/ChargerRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"

namespace ChargerCommands {

namespace {

Added insert(StoreContext& context, std::shared_ptr<ChargerRecord> charger, const ChargerProfile& profile)
{
    context.insert(charger);
    charger->syncPorts(profile, context);
    return {std::move(charger), saveChanges(context)};
}

}  // namespace

Added add(StoreContext& context, const ChargerProfile& profile, const Clock& clock)
{
    return insert(context, std::make_shared<ChargerRecord>(profile.defaultRecordName(), profile.id, clock), profile);
}

Added addGeneric(StoreContext& context, const QString& name, const GenericChargerSpec& spec, const Clock& clock)
{
    const ChargerProfile profile = ChargerProfile::generic(spec);
    auto charger = std::make_shared<ChargerRecord>(name, profile.id, clock);
    charger->setGenericSpec(spec);
    return insert(context, std::move(charger), profile);
}

SaveResult rename(StoreContext& context, ChargerRecord& charger, const QString& name)
{
    charger.setName(name);
    return saveChanges(context);
}

SaveResult editGeneric(StoreContext& context, ChargerRecord& charger, const QString& name,
                       const GenericChargerSpec& spec)
{
    charger.setName(name);
    charger.setGenericSpec(spec);
    charger.syncPorts(ChargerProfile::generic(spec), context);
    return saveChanges(context);
}

SaveResult remove(StoreContext& context, const std::shared_ptr<ChargerRecord>& charger)
{
    context.deleteRecord(charger);
    return saveChanges(context);
}

SaveResult assignDevice(StoreContext& context, PortAssignmentRecord& port, const std::optional<QUuid>& deviceID)
{
    port.setDeviceID(deviceID);
    return saveChanges(context);
}

SaveResult setEstimate(StoreContext& context, PortAssignmentRecord& port, std::optional<double> watts)
{
    port.setEstimatedWatts(watts);
    return saveChanges(context);
}

}  // namespace ChargerCommands
