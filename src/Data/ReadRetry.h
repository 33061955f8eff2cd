#pragma once

#include "Data/PersistentRecord.h"

#include <functional>

class QObject;
class StoreContext;

// Calls `retry` (in `receiver`'s lifetime) each time a failed read of `type`
// is worth trying again: when the store has just read `type`, or when a
// retry is due (the monitoring round's tick). The receiver reads again only
// where its last read failed; a read of another type never calls it, so a
// screen beside one unreadable table reads it once a tick, not without end.
// A read made outside a live query holds its outcome in a RetriedRead,
// which asks for this and calls back only while that read failed.
void onReadRetry(StoreContext& context, RecordType type, QObject* receiver, std::function<void()> retry);
