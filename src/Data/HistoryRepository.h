#pragma once

#include "Data/SampleOrder.h"
#include "Data/SampleValues.h"
#include "Domain/Models/PowerSample.h"
#include "Domain/Models/Timestamp.h"

#include <QList>
#include <QString>

#include <optional>

class StoreContext;

// The way history samples are read, added and purged. A small value around a
// store context: made on the spot, used for a call or two, dropped. Main
// thread only.
class HistoryRepository {
public:
    explicit HistoryRepository(StoreContext& context) : m_context(&context) {}

    StoreContext& context() const { return *m_context; }

    // Samples stamped within the closed range of one device (exact key) or of
    // every device, laid out as `order` says, with the stored `values`;
    // unsaved inserts included (with byDevice, after the stored ones).
    // Throws StoreError.
    QList<PowerSample> samples(const TimeRange& range, const std::optional<QString>& deviceKey,
                               SampleOrder order = SampleOrder::byTime, SampleValues values = SampleValues::all) const;
    // One new record per sample, in order; nothing is saved.
    void insert(const QList<PowerSample>& samples) const;
    // Deletes every sample stamped strictly before the cutoff, then saves.
    // Throws StoreError; a purge the store refuses is undone.
    void purge(Timestamp cutoff) const;
    // One short step of that purge: deletes the `limit` oldest samples
    // stamped before the cutoff (a few more when others share the last
    // one's time), then saves. Returns whether any may be left. Throws
    // StoreError; a step the store refuses is undone, those before it stay.
    bool purgeOldest(Timestamp cutoff, qsizetype limit) const;

private:
    StoreContext* m_context;
};
