#include "Core/HistoryCommands.h"

#include "Core/MonitoringService.h"
#include "Data/AlertEventRecord.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContext.h"

namespace HistoryCommands {

SaveResult wipe(StoreContext& context, MonitoringService& monitor)
{
    const SaveResult result = changeAndSave(context, [&] {
        context.deleteAll<SampleRecord>();
        // The alert log goes only along with the samples.
        context.deleteAll<AlertEventRecord>();
    });
    // A refused wipe is undone: the stored history, and its last hour, stay.
    if (result.succeeded())
        monitor.clearRecentSamples();
    return result;
}

}  // namespace HistoryCommands
