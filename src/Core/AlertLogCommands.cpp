/*
 * Wraps each edit of the alert log in changeAndSave(), so the edit and its save are one step whose
 * result goes straight back to the caller.
 */
#include "Core/AlertLogCommands.h"

#include "Data/AlertEventRecord.h"
#include "Data/StoreContext.h"

namespace AlertLogCommands {

SaveResult markRead(StoreContext& context, AlertEventRecord& event)
{
    return changeAndSave(context, [&event] { event.setIsRead(true); });
}

SaveResult markAllRead(StoreContext& context)
{
    return changeAndSave(context, [&context] { context.markAllAlertEventsRead(); });
}

SaveResult clear(StoreContext& context)
{
    return changeAndSave(context, [&context] { context.deleteAll<AlertEventRecord>(); });
}

}  // namespace AlertLogCommands
