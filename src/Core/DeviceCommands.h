#pragma once

#include "Core/SaveChanges.h"
#include "Domain/Models/DeviceCategory.h"

#include <functional>
#include <memory>

class DeviceRecord;
class StoreContext;
struct DeviceReading;

// What the devices screen and its editor do to the registered devices. Each
// change is saved at once; a failed save is logged and returned for the
// screen to show, and the change stays pending for the next save.
namespace DeviceCommands {

// Writes the editor's fields into a record (and may note a manual battery
// level), between the record's creation and the save.
using Fill = std::function<void(DeviceRecord&)>;

struct Added {
    std::shared_ptr<DeviceRecord> device;  // in the context, whether or not it was saved
    SaveResult saved;
};

// A device entered by hand, without a source.
Added add(StoreContext& context, const QString& name, DeviceCategory category, const Fill& fill);
// A detected device, registered under its key with the symbol its provider gave.
Added registerDetection(StoreContext& context, const DeviceReading& detection, const QString& name,
                        DeviceCategory category, const Fill& fill);
SaveResult edit(StoreContext& context, DeviceRecord& device, const Fill& fill);
// Ports assigned to the device become free; the charging estimates made
// with it are kept.
SaveResult remove(StoreContext& context, const std::shared_ptr<DeviceRecord>& device);

}  // namespace DeviceCommands
