#include "Core/HistoryCommands.h"

#include "Core/MonitoringService.h"
#include "Data/AlertEventRecord.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContext.h"

namespace HistoryCommands {

SaveResult wipe(StoreContext& context, MonitoringService& monitor)
{
    bool samplesDeleted = false;
    const SaveResult result = changeAndSave(context, [&] {
        context.deleteAll<SampleRecord>();
        samplesDeleted = true;
        // The alert log goes only along with the samples.
        context.deleteAll<AlertEventRecord>();
    });
    // The context holds the wiped history from now on, saved or still pending.
    if (samplesDeleted)
        monitor.clearRecentSamples();
    return result;
}

}  // namespace HistoryCommands
