/*
 * Creates, registers, edits and deletes device records, each as one change that is saved or undone
 * whole. add() and registerDetection() both end in insertAndSave(), which inserts and fills the
 * new record inside changeAndSave(). registerDetection() first looks for a record with the
 * detection's key and stops there when it finds one.
 */
#include "Core/DeviceCommands.h"

#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/RecordID.h"
#include "Platform/Log.h"

namespace DeviceCommands {

namespace {

Added insertAndSave(StoreContext& context, std::shared_ptr<DeviceRecord> device,
                    const std::optional<QString>& symbolName, const Fill& fill)
{
    // The insertion and the fields are one change, so a failed save undoes both. fill runs last
    // and can therefore replace the symbol set just before it.
    const SaveResult saved = changeAndSave(context, [&] {
        context.insert(device);
        device->setSymbolName(symbolName);
        if (fill)
            fill(*device);
    });
    return {std::move(device), saved};
}

}  // namespace

Added add(StoreContext& context, const QString& name, DeviceCategory category, const Fill& fill)
{
    return insertAndSave(context, std::make_shared<DeviceRecord>(name, QString(), QString(), category, std::nullopt),
                         std::nullopt, fill);
}

Added registerDetection(StoreContext& context, const DeviceReading& detection, const QString& name,
                        DeviceCategory category, const Fill& fill)
{
    // Asked first, so an unreadable store registers nothing rather than a second record of the device.
    const QString key = detection.deviceKey;
    std::shared_ptr<DeviceRecord> registered;
    try {
        const auto found = context.fetch<DeviceRecord>(
            {[&key](const DeviceRecord& device) { return device.sourceKey() == key; }, {}});
        // value(0) gives a null pointer when the list is empty, which sends the code on to create
        // the record.
        registered = found.value(0);
    } catch (const StoreError& error) {
        Log::persistence().error(u"Error al guardar: %{public}s", {error.text()});
        return {nullptr, SaveResult{error.text()}};
    }
    if (registered)
        return {std::move(registered), {}};
    return insertAndSave(context, std::make_shared<DeviceRecord>(name, QString(), QString(), category, key),
                         detection.symbolName, fill);
}

SaveResult edit(StoreContext& context, DeviceRecord& device, const Fill& fill)
{
    return changeAndSave(context, [&] {
        if (fill)
            fill(device);
    });
}

SaveResult remove(StoreContext& context, const std::shared_ptr<DeviceRecord>& device)
{
    // The freed ports and the deletion share one save, so a refused save brings back both. The
    // fetch ends before the first port is changed, so a StoreError from it leaves no port half
    // done and the deletion still follows.
    return changeAndSave(context, [&] {
        try {
            for (const auto& assignment : context.fetch<PortAssignmentRecord>()) {
                if (RecordID::same(assignment->deviceID(), device->id()))
                    assignment->setDeviceID(std::nullopt);
            }
        } catch (const StoreError& error) {
            Log::persistence().error(u"Puertos del dispositivo eliminado: %{public}s", {error.text()});
        }
        context.deleteRecord(device);
    });
}

}  // namespace DeviceCommands
