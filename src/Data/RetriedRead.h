#pragma once

#include "Data/PersistentRecord.h"
#include "Data/ReadRetry.h"
#include "Data/StoreRead.h"

#include <QObject>

#include <functional>
#include <memory>
#include <utility>

class StoreContext;

// A read a receiver makes of the store itself, outside a live query, with
// its outcome: the StoreRead last made, and the retry of that read while it
// failed. Each time a failed read of `type` is worth trying again (see
// onReadRetry: the store found `type` readable, or the monitoring round asks
// for a retry), and only while the read held failed, `retry` runs: the
// receiver's way back to the read, such as a redraw that reads it. A read
// that succeeded is not made again on this account, and a read of another
// type never calls `retry`.
//
// In `retry` a receiver reads again this read only: it must not read again
// a type that already succeeded in the same handler, or a screen that reads
// a failing table beside readable ones would read on without end. Reads of
// live queries are theirs to retry; what they hold is simply shown again.
//
// Lives as a member of its receiver: `retry` runs in its lifetime only.
template <typename T>
class RetriedRead {
public:
    RetriedRead(StoreContext& context, RecordType type, std::function<void()> retry)
        : m_watch(std::make_unique<QObject>())
    {
        onReadRetry(context, type, m_watch.get(), [this, retry = std::move(retry)] {
            if (failed())
                retry();
        });
    }
    RetriedRead(const RetriedRead&) = delete;
    RetriedRead& operator=(const RetriedRead&) = delete;

    // Makes the read now (tryRead) and holds its outcome.
    template <typename Read>
    const StoreRead<T>& read(Read&& read)
    {
        m_last = tryRead(std::forward<Read>(read));
        return m_last;
    }
    // Holds the outcome of the read made elsewhere, such as on a worker.
    const StoreRead<T>& hold(StoreRead<T> outcome)
    {
        m_last = std::move(outcome);
        return m_last;
    }
    // The read was not made (nothing needed it): nothing to try again.
    void forget() { m_last = {}; }

    // The outcome last read or held; neither value nor failure before any.
    const StoreRead<T>& last() const { return m_last; }
    bool failed() const { return m_last.failure.has_value(); }

private:
    StoreRead<T> m_last;
    std::unique_ptr<QObject> m_watch;  // the retry's connections end with it
};
