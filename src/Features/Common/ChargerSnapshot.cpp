/*
 * Copies a stored charger into plain values and matches its ports with devices. of() does the
 * copying and read() runs it through tryRead(); portAssignments() then works from the snapshot
 * alone, and portsInUse() hands its result to the load calculator. The devices are looked up
 * afresh on each call, so a snapshot never holds one.
 */
#include "Features/Common/ChargerSnapshot.h"

#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Domain/Models/RecordID.h"
#include "Domain/Services/ChargerLoadCalculator.h"

#include <algorithm>

ChargerSnapshot ChargerSnapshot::of(const ChargerRecord& charger)
{
    ChargerSnapshot snapshot{charger.id(), charger.name(), charger.profile(), {}};
    const auto records = charger.ports();
    snapshot.ports.reserve(records.size());
    for (const auto& record : records)
        snapshot.ports.append(PortSlot{record->portID(), record->deviceID(), record->estimatedWatts()});
    return snapshot;
}

StoreRead<ChargerSnapshot> ChargerSnapshot::read(const ChargerRecord& charger)
{
    return tryRead([&] { return of(charger); });
}

QList<PortAssignment> portAssignments(const ChargerSnapshot& charger,
                                      const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    QList<PortAssignment> result;
    result.reserve(charger.ports.size());
    for (const auto& slot : charger.ports) {
        PortAssignment assignment{slot.portID, std::nullopt, std::nullopt, slot.estimatedWatts};
        const auto device = std::find_if(devices.cbegin(), devices.cend(), [&](const auto& candidate) {
            // A null entry in the list is skipped before its id is read.
            return candidate && RecordID::same(slot.deviceID, candidate->id());
        });
        if (device != devices.cend()) {
            // Name and key are set together from the same device, so an unmatched slot has
            // neither.
            assignment.deviceName = (*device)->name();
            assignment.deviceKey = (*device)->readingKey();
        }
        result.append(assignment);
    }
    return result;
}

int portsInUse(const ChargerSnapshot& charger, const QList<std::shared_ptr<DeviceRecord>>& devices)
{
    // Must come before the call below, which dereferences the profile.
    if (!charger.profile)
        return 0;
    return ChargerLoadCalculator::portsInUse(*charger.profile, portAssignments(charger, devices));
}
