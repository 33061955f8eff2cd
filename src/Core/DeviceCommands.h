#pragma once

#include "Core/SaveChanges.h"
#include "Domain/Models/DeviceCategory.h"

#include <functional>
#include <memory>

class DeviceRecord;
class StoreContext;
struct DeviceReading;

// What the devices screen and its editor do to the registered devices. Each
// change is saved at once through changeAndSave(); a failed one is logged,
// undone and returned for the screen to show.
namespace DeviceCommands {

// Writes the editor's fields into a record (and may note a manual battery
// level), between the record's creation and the save.
using Fill = std::function<void(DeviceRecord&)>;

struct Added {
    std::shared_ptr<DeviceRecord> device;  // in the context only when saved
    SaveResult saved;
};

// A device entered by hand, without a source.
Added add(StoreContext& context, const QString& name, DeviceCategory category, const Fill& fill);
// A detected device, registered under its key with the symbol its provider
// gave; a device already registered under that key is the one given back,
// unchanged. Nothing is written when the registered devices cannot be read.
Added registerDetection(StoreContext& context, const DeviceReading& detection, const QString& name,
                        DeviceCategory category, const Fill& fill);
SaveResult edit(StoreContext& context, DeviceRecord& device, const Fill& fill);
// Ports assigned to the device become free; the charging estimates made
// with it are kept. When the ports cannot be read the device is deleted all
// the same: a port naming a device that is gone counts as free.
SaveResult remove(StoreContext& context, const std::shared_ptr<DeviceRecord>& device);

}  // namespace DeviceCommands
