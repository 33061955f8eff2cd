#pragma once

#include "Data/FetchDescriptor.h"
#include "Data/PersistentRecord.h"
#include "Domain/Models/PowerSample.h"

#include <QList>

#include <memory>
#include <string>
#include <unordered_set>

namespace SQLite {
class Database;
class Statement;
}  // namespace SQLite

class AlertEventRecord;
class SampleRecord;
class StoreContext;
struct PendingChanges;

// The reads of a store context: rows of the file become the context's one
// object per row, and the pending changes join them, so a fetch or a count
// sees unsaved work at once. Samples and alert events are filtered, counted
// and cut in the file, never read whole. Every read throws StoreError.
class StoreQueries {
public:
    StoreQueries(StoreContext& owner, SQLite::Database& database, PendingChanges& pending)
        : m_owner(owner), m_database(database), m_pending(pending)
    {}

    // Every live record of `type` that is not a sample or an alert event:
    // stored ones in row order, then unsaved ones.
    QList<std::shared_ptr<PersistentRecord>> allRecords(RecordType type);

    QList<std::shared_ptr<SampleRecord>> sampleRecords(const FetchDescriptor<SampleRecord>& descriptor);
    QList<PowerSample> sampleValues(const FetchDescriptor<SampleRecord>& descriptor);
    qsizetype countSamples(const SamplePredicate& predicate);
    // The time of the stored sample at `offset` (from 0) among those that
    // match, oldest first; absent when no more than `offset` match. Unsaved
    // changes are not seen.
    std::optional<Timestamp> storedSampleTime(const SamplePredicate& predicate, qsizetype offset);

    QList<std::shared_ptr<AlertEventRecord>> alertEvents(const FetchDescriptor<AlertEventRecord>& descriptor);
    qsizetype countAlertEvents(const AlertEventPredicate& predicate);

private:
    // The one object of a stored row while it lives; column 0 is the row id.
    std::shared_ptr<PersistentRecord> adoptRow(RecordType type, const SQLite::Statement& row);
    std::shared_ptr<SampleRecord> adoptSample(const SQLite::Statement& row);
    QList<std::shared_ptr<AlertEventRecord>> storedAlertEvents(const std::string& condition, bool newestFirst,
                                                               qint64 rows, const std::unordered_set<qint64>& skipped);

    StoreContext& m_owner;
    SQLite::Database& m_database;
    PendingChanges& m_pending;
};
