/*
 * Reads the store file and joins what it finds with the changes not yet saved. Rows stepped from a
 * SELECT pass through identity maps of weak pointers, so two fetches of one row give the same
 * object for as long as somebody holds it. Unsaved inserts come from the pending lists, are tested
 * against the same predicate as the rows, and are added or merged after them. Counts are taken in
 * SQL where the pending work allows it and otherwise corrected or counted from the merged result.
 * An SQLite error leaves as a StoreError made while the connection is still open, so the system's
 * own error can be looked up.
 */
#include "Data/StoreQueries.h"

#include "Data/AlertEventRecord.h"
#include "Data/ChangeJournal.h"
#include "Data/PendingChanges.h"
#include "Data/PendingMerge.h"
#include "Data/RecordMapper.h"
#include "Data/SampleColumns.h"
#include "Data/SampleRecord.h"
#include "Data/SampleValueReader.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"
#include "Data/StoreStatements.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>

#include <algorithm>
#include <limits>

using namespace StoreStatements;

// A live object wins over the row: it is returned as it stands, unsaved edits included, and the
// row's values are ignored. Only when none is alive is a new record built from the row and entered
// in the map.
std::shared_ptr<PersistentRecord> StoreQueries::adoptRow(RecordType type, const SQLite::Statement& row)
{
    const qint64 rowID = row.getColumn(0).getInt64();
    // Indexing creates an empty slot for an id not seen before, so a new id and one whose object
    // has died take the same path: lock() gives null and the slot is filled below.
    auto& slot = m_pending.identity[PendingChanges::indexOf(type)][rowID];
    if (auto existing = slot.lock())
        return existing;
    auto record = RecordMapper::makeRecord(StoreAccess(), type, row);
    record->m_context = &m_owner;
    record->m_rowID = rowID;
    // This flag decides how later work is saved: a change to a stored record becomes an UPDATE and
    // its removal a DELETE, both by row id.
    record->m_stored = true;
    // The row is out of date until the save writes the whole log read; the
    // row's own value comes back if that change is undone.
    if (type == RecordType::alertEvent && m_pending.alertsAllRead) {
        // Remembered before the flag is set, so the journal still meets the row's own value.
        if (m_pending.journal)
            m_pending.journal->remember(*record);
        static_cast<AlertEventRecord&>(*record).setIsRead(StoreAccess(), true);
    }
    slot = record;
    return record;
}

// A sample is known by device key, timestamp and sequence rather than by a row id, so the record
// has to be built before the map can be searched. If a live object already has that key, the new
// one is dropped.
std::shared_ptr<SampleRecord> StoreQueries::adoptSample(const SQLite::Statement& row)
{
    // The sample SELECT begins with a constant 0, which shifts the schema's columns by one:
    // position 2 in the schema is result column 3.
    const int sequenceColumn = 1 + SampleColumns::indexOf(SampleColumns::Column::sequence);  // after the row id
    auto record = std::static_pointer_cast<SampleRecord>(
        RecordMapper::makeRecord(StoreAccess(), RecordType::sample, row));
    // Set before keyOf is called, because the sequence is part of the key; without it, samples of
    // one device at one time would share a slot.
    record->m_sequence = row.getColumn(sequenceColumn).getInt64();
    auto& slot = m_pending.sampleIdentity[PendingChanges::keyOf(*record)];
    if (auto existing = slot.lock())
        return existing;
    record->m_context = &m_owner;
    record->m_stored = true;
    slot = record;
    return record;
}

QList<std::shared_ptr<PersistentRecord>> StoreQueries::allRecords(RecordType type)
{
    m_pending.sweep(type);
    QList<std::shared_ptr<PersistentRecord>> records;
    try {
        SQLite::Statement query(m_database, selectSql(type) + " ORDER BY rowid");
        while (query.executeStep()) {
            auto record = adoptRow(type, query);
            // A removed record keeps its row until the save. The pending delete list owns the
            // object meanwhile, so adoptRow finds that same object, with its flag set.
            if (!record->m_deleted)
                records.append(std::move(record));
        }
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error, m_database.getHandle());
    }
    // No deletion check is needed here, as removing an unsaved record takes it out of this list.
    for (const auto& record : m_pending.insertedOf(type))
        records.append(record);
    return records;
}

QList<std::shared_ptr<SampleRecord>> StoreQueries::sampleRecords(const FetchDescriptor<SampleRecord>& descriptor)
{
    m_pending.sweep(RecordType::sample);
    const SqlCondition condition = conditionFor(descriptor.predicate);
    QList<std::shared_ptr<SampleRecord>> stored;
    try {
        SQLite::Statement query(m_database, selectSql(RecordType::sample) + whereClause(condition)
                                                + (descriptor.sortByTimestamp ? " ORDER BY timestamp" : ""));
        bindCondition(query, condition);
        while (query.executeStep()) {
            auto record = adoptSample(query);
            // The flag alone is not enough: a bulk removal marks only the samples alive at that
            // moment, and a row read afterwards gets a new, unmarked object. The pending deletions
            // are therefore asked by key and time too.
            if (!record->m_deleted
                && !m_pending.sampleDeleted(record->deviceKey(), record->timestamp(), record->m_sequence))
                stored.append(std::move(record));
        }
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error, m_database.getHandle());
    }

    // The SQL condition never saw these, so the predicate is applied to them in memory.
    QList<std::shared_ptr<SampleRecord>> unsaved;
    for (const auto& record : m_pending.insertedOf(RecordType::sample)) {
        auto sample = std::static_pointer_cast<SampleRecord>(record);
        if (descriptor.predicate.matches(sample->timestamp(), sample->deviceKey()))
            unsaved.append(std::move(sample));
    }
    return PendingMerge::sampleRecords(std::move(stored), std::move(unsaved), descriptor.sortByTimestamp);
}

QList<PowerSample> StoreQueries::sampleValues(const FetchDescriptor<SampleRecord>& descriptor)
{
    return SampleValueReader(m_database, m_pending).read(descriptor);
}

qsizetype StoreQueries::countSamples(const SamplePredicate& predicate)
{
    // A count in SQL would include rows waiting to be deleted and miss unsaved samples, so the
    // merged values are read and counted instead. Sorting is turned off, as order cannot change
    // the count.
    if (m_pending.hasSampleChanges())
        return sampleValues({predicate, false}).size();
    const SqlCondition condition = conditionFor(predicate);
    try {
        SQLite::Statement query(m_database, "SELECT count(*) FROM SampleRecord" + whereClause(condition));
        bindCondition(query, condition);
        // An aggregate without GROUP BY yields one row even when nothing matches, so the result of
        // the step needs no test.
        query.executeStep();
        return qsizetype(query.getColumn(0).getInt64());
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error, m_database.getHandle());
    }
}

std::optional<Timestamp> StoreQueries::storedSampleTime(const SamplePredicate& predicate, qsizetype offset)
{
    const SqlCondition condition = conditionFor(predicate);
    try {
        // Walks the time index only, never the samples' rows.
        SQLite::Statement query(m_database, "SELECT timestamp FROM SampleRecord" + whereClause(condition)
                                                + " ORDER BY timestamp LIMIT 1 OFFSET ?");
        bindCondition(query, condition);
        // The offset follows the condition's values: with a lower time bound and a device key
        // bound as 1 and 2, it is parameter 3. A negative offset counts as 0.
        query.bind(int(condition.values.size()) + 1, static_cast<int64_t>(std::max<qsizetype>(offset, 0)));
        if (!query.executeStep())
            return std::nullopt;
        return timestampFromMSecs(query.getColumn(0).getInt64());
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error, m_database.getHandle());
    }
}

// Gathers three groups: stored events without pending changes, stored events changed in memory,
// and unsaved ones. Keeping them apart stops a changed event from appearing twice or being judged
// by its old row.
QList<std::shared_ptr<AlertEventRecord>> StoreQueries::alertEvents(const FetchDescriptor<AlertEventRecord>& descriptor)
{
    constexpr RecordType type = RecordType::alertEvent;
    m_pending.sweep(type);
    const AlertEventPredicate& predicate = descriptor.predicate;
    // A negative limit is raised to 0 and so returns nothing; it must not reach the code below,
    // where -1 means no limit.
    const qsizetype limit = descriptor.limit ? std::max<qsizetype>(*descriptor.limit, 0) : -1;  // -1: none
    if (limit == 0)
        return {};

    // Changed events are judged by their records, not by their rows.
    std::unordered_set<qint64> changedRows;
    QList<std::shared_ptr<AlertEventRecord>> changed;
    for (PersistentRecord* record : m_pending.changedStoredAlerts()) {
        // Removed events are listed here too but not added to `changed`, so their rows are skipped
        // and nothing takes their place.
        changedRows.insert(record->m_rowID);
        auto event = std::static_pointer_cast<AlertEventRecord>(record->shared_from_this());
        if (!record->m_deleted && predicate.matches(event->isRead()))
            changed.append(std::move(event));
    }
    QList<std::shared_ptr<AlertEventRecord>> unsaved;
    for (const auto& record : m_pending.insertedOf(type)) {
        auto event = std::static_pointer_cast<AlertEventRecord>(record);
        if (predicate.matches(event->isRead()))
            unsaved.append(std::move(event));
    }

    QList<std::shared_ptr<AlertEventRecord>> stored;
    // With no condition, the file is not read at all. An empty condition is different: it gives a
    // SELECT without WHERE, which reads every row.
    if (const auto condition = m_pending.storedAlertCondition(predicate)) {
        // Changed rows are passed over, so as many more are asked for.
        const qint64 skipped = qint64(changedRows.size());
        // With a limit of 10 and 3 changed rows, 13 are asked for; even if all 3 are passed over,
        // 10 remain. If the sum would overflow, -1 asks for all rows.
        const qint64 rows = limit < 0 || limit > std::numeric_limits<qint64>::max() - skipped ? -1 : limit + skipped;
        stored = storedAlertEvents(*condition, descriptor.newestFirst, rows, changedRows);
    }
    // The extra rows may not have been needed: of 13 fetched for a limit of 10, perhaps only 1 was
    // skipped, and the 12 left are cut to 10.
    if (changed.isEmpty() && unsaved.isEmpty()) {
        if (limit >= 0 && stored.size() > limit)
            stored.resize(limit);
        return stored;
    }
    // Changed events are appended behind the stored ones, out of order, so the merge is given the
    // direction and the limit.
    return PendingMerge::alertEvents(stored + changed, unsaved, descriptor.newestFirst, limit);
}

QList<std::shared_ptr<AlertEventRecord>> StoreQueries::storedAlertEvents(const std::string& condition, bool newestFirst,
                                                                         qint64 rows,
                                                                         const std::unordered_set<qint64>& skipped)
{
    QList<std::shared_ptr<AlertEventRecord>> stored;
    try {
        SQLite::Statement query(m_database, alertSelectSql(condition, newestFirst));
        // The row count is the statement's only parameter, since the condition is plain text.
        // SQLite takes a negative LIMIT as no limit.
        query.bind(1, static_cast<int64_t>(rows));
        while (query.executeStep()) {
            // Tested before adoptRow, so no object is made for a row that is passed over.
            if (!skipped.empty() && skipped.count(query.getColumn(0).getInt64()))
                continue;
            stored.append(std::static_pointer_cast<AlertEventRecord>(adoptRow(RecordType::alertEvent, query)));
        }
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error, m_database.getHandle());
    }
    return stored;
}

// Counts the matching rows, takes away those whose record has changed, then adds the changed and
// unsaved records that match now. With 5 unread rows, one of them marked read in memory and one
// unread event unsaved, the unread count is 5 - 1 + 0 + 1 = 5.
qsizetype StoreQueries::countAlertEvents(const AlertEventPredicate& predicate)
{
    constexpr RecordType type = RecordType::alertEvent;
    const auto changed = m_pending.changedStoredAlerts();
    qsizetype count = 0;
    if (const auto condition = m_pending.storedAlertCondition(predicate)) {
        try {
            SQLite::Statement all(m_database, "SELECT count(*) FROM " + tableOf(type) + whereClause(*condition));
            all.executeStep();
            count = qsizetype(all.getColumn(0).getInt64());
            // Changed events are counted by their records below, not by their rows.
            if (!changed.empty()) {
                // Gives 1 if the changed record's row was part of the count above and 0 if not, so
                // only rows really counted are subtracted.
                SQLite::Statement row(m_database, "SELECT count(*) FROM " + tableOf(type) + " WHERE rowid = ?"
                                                      + (condition->empty() ? "" : " AND " + *condition));
                for (const PersistentRecord* record : changed) {
                    // A statement that has been stepped must be reset before SQLite accepts new
                    // bindings.
                    row.tryReset();
                    row.bind(1, static_cast<int64_t>(record->m_rowID));
                    row.executeStep();
                    count -= qsizetype(row.getColumn(0).getInt64());
                }
            }
        } catch (const SQLite::Exception& error) {
            throw StoreError::of(error, m_database.getHandle());
        }
    }
    // A removed record adds nothing, which leaves its row subtracted.
    const auto counts = [&](const PersistentRecord& record) {
        return !record.m_deleted && predicate.matches(static_cast<const AlertEventRecord&>(record).isRead());
    };
    for (const PersistentRecord* record : changed)
        count += counts(*record) ? 1 : 0;
    for (const auto& record : m_pending.insertedOf(type))
        count += counts(*record) ? 1 : 0;
    return count;
}
