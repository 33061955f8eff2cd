#pragma once

#include "Data/AlertEventPredicate.h"
#include "Data/PersistentRecord.h"
#include "Data/SamplePredicate.h"

#include <memory>
#include <utility>
#include <vector>

namespace SQLite {
class Database;
}

class StoreContext;
struct PendingChanges;

// The changes of a store context, kept in memory until save() writes them
// all in one transaction. A failed save rolls the file back and keeps every
// change pending, so the next save tries them again. Announcing the changes
// is left to the context.
class UnitOfWork {
public:
    UnitOfWork(StoreContext& owner, SQLite::Database& database, PendingChanges& pending)
        : m_owner(owner), m_database(database), m_pending(pending)
    {}

    // False, and nothing done, for a record of another context or one already here.
    bool insert(const std::shared_ptr<PersistentRecord>& record);
    // The record, one of this context's live ones, leaves it.
    void remove(const std::shared_ptr<PersistentRecord>& record);
    void removeSamples(const SamplePredicate& predicate);
    // Every alert event, saved or not, without reading them.
    void removeAllAlertEvents();
    void markAllAlertEventsRead();
    // Before an assignment to `record`.
    void noteWillChange(PersistentRecord& record);
    // An assignment to `record`.
    void noteChange(PersistentRecord& record);

    bool hasChanges() const;
    // Throws StoreError; the pending changes then stay as they were.
    void save();

private:
    // Each written record with its new row id, or a sample's sequence.
    using Written = std::vector<std::pair<std::shared_ptr<PersistentRecord>, qint64>>;

    Written write();
    void writeDeletes();
    void writeSampleDeletes();
    void writeAlertChanges();
    void writeInserts(Written& written);
    void writeUpdates();
    void rollBack();
    // The context's memory catches up with the file once the commit is done.
    void settle(const Written& written);

    StoreContext& m_owner;
    SQLite::Database& m_database;
    PendingChanges& m_pending;
};
