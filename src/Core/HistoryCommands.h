#pragma once

#include "Core/SaveChanges.h"

class MonitoringService;
class StoreContext;

namespace HistoryCommands {

// Wipes the recorded samples and, with them, the alert log; devices and
// chargers stay. Once the wipe is saved the monitor's last hour goes too,
// or the dashboard would keep charting samples that no longer exist.
SaveResult wipe(StoreContext& context, MonitoringService& monitor);

}  // namespace HistoryCommands
