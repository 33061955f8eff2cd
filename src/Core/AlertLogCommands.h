#pragma once

#include "Core/SaveChanges.h"

class AlertEventRecord;
class StoreContext;

// What the alerts screen does to the log of fired alerts. Each change is
// saved at once; a failed save is logged and returned for the screen to show.
namespace AlertLogCommands {

SaveResult markRead(StoreContext& context, AlertEventRecord& event);
// Written as one statement: a log of tens of thousands is never read for it.
SaveResult markAllRead(StoreContext& context);
SaveResult clear(StoreContext& context);

}  // namespace AlertLogCommands
