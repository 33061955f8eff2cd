/*
 * Makes each change to chargers and their ports as one changeAndSave() step and returns how the
 * save went. Both ways of adding a charger end in insert(), which stores the record and lays out
 * its ports from the profile. The profile is the source of the port layout, so an edit that
 * changes a generic charger's spec syncs the ports again.
 */
#include "Core/ChargerCommands.h"

#include "Data/ChargerRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"

namespace ChargerCommands {

namespace {

// Record and ports go into the same save, so neither is saved by a step of its own.
Added insert(StoreContext& context, std::shared_ptr<ChargerRecord> charger, const ChargerProfile& profile)
{
    const SaveResult saved = changeAndSave(context, [&] {
        context.insert(charger);
        charger->syncPorts(profile, context);
    });
    // The record is returned even when the save failed, so callers must look at the save result
    // before relying on it.
    return {std::move(charger), saved};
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
    // Set before the insert, so the first save already includes the spec.
    charger->setGenericSpec(spec);
    return insert(context, std::move(charger), profile);
}

SaveResult rename(StoreContext& context, ChargerRecord& charger, const QString& name)
{
    return changeAndSave(context, [&] { charger.setName(name); });
}

SaveResult editGeneric(StoreContext& context, ChargerRecord& charger, const QString& name,
                       const GenericChargerSpec& spec)
{
    // Name, spec and ports change in one step. The ports are synced from the new spec, since the
    // old layout may no longer fit it.
    return changeAndSave(context, [&] {
        charger.setName(name);
        charger.setGenericSpec(spec);
        charger.syncPorts(ChargerProfile::generic(spec), context);
    });
}

SaveResult remove(StoreContext& context, const std::shared_ptr<ChargerRecord>& charger)
{
    return changeAndSave(context, [&] { context.deleteRecord(charger); });
}

SaveResult assignDevice(StoreContext& context, PortAssignmentRecord& port, const std::optional<QUuid>& deviceID)
{
    // Touches this port only: a device that is also assigned to another port is not taken off that
    // one here.
    return changeAndSave(context, [&] { port.setDeviceID(deviceID); });
}

SaveResult setEstimate(StoreContext& context, PortAssignmentRecord& port, std::optional<double> watts)
{
    return changeAndSave(context, [&] { port.setEstimatedWatts(watts); });
}

}  // namespace ChargerCommands
