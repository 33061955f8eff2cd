/*
 * Collects inserts, edits and removals in memory and writes them to the store in one transaction.
 * The changing methods only set flags and fill the lists of the pending changes, and where a
 * journal exists it is told about a record before that record is altered. An edit is announced by
 * noteWillChange beforehand and queued by noteChange. On save, deletions go first, then bulk alert
 * changes, inserts and updates. Only after the commit does settle mark the new records as stored
 * and empty the lists, so a save that fails in the transaction keeps its pending work for another
 * try.
 */
#include "Data/UnitOfWork.h"

#include "Data/AlertEventRecord.h"
#include "Data/ChangeJournal.h"
#include "Data/ColumnBinder.h"
#include "Data/PendingChanges.h"
#include "Data/PersistenceSchema.h"
#include "Data/RecordMapper.h"
#include "Data/SampleInsert.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"
#include "Data/StoreStatements.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <algorithm>
#include <array>

using namespace StoreStatements;

namespace {

std::size_t indexOf(RecordType type) { return PendingChanges::indexOf(type); }

// Has to run before the record is altered, since the journal is handed the record as it is now.
// Without a journal nothing is kept.
void remember(const PendingChanges& pending, PersistentRecord& record)
{
    if (pending.journal)
        pending.journal->remember(record);
}

}  // namespace

// A record that already has a context is refused, so one object cannot be queued twice. The
// context stays set after a removal, so a removed record cannot be inserted again either.
bool UnitOfWork::insert(const std::shared_ptr<PersistentRecord>& record)
{
    if (!record || record->m_context)
        return false;
    remember(m_pending, *record);
    record->m_context = &m_owner;
    m_pending.insertedOf(record->recordType()).push_back(record);
    return true;
}

// A stored record waits in the delete list for the save; an unsaved one is simply forgotten, as
// the file has no row for it. The record must not be null.
void UnitOfWork::remove(const std::shared_ptr<PersistentRecord>& record)
{
    const RecordType type = record->recordType();
    remember(m_pending, *record);
    record->m_deleted = true;
    if (!record->m_stored) {
        auto& inserted = m_pending.insertedOf(type);
        inserted.erase(std::remove(inserted.begin(), inserted.end(), record), inserted.end());
        return;
    }
    m_pending.deleted[indexOf(type)].push_back(record);
    // A removed row needs no update. Left queued, the update would run after the inserts and could
    // overwrite a new row that had been given the freed row id.
    m_pending.updated.erase(record.get());
    if (type == RecordType::sample)
        m_pending.deletedSamples.insert(PendingChanges::keyOf(static_cast<const SampleRecord&>(*record)));
}

// Works on three groups: matching unsaved samples are dropped now, matching live objects are
// marked deleted, and the rows themselves are left to a filter that runs as one DELETE at the
// save.
void UnitOfWork::removeSamples(const SamplePredicate& predicate)
{
    if (m_pending.journal)
        m_pending.journal->touch(RecordType::sample);
    std::erase_if(m_pending.insertedOf(RecordType::sample), [&](const std::shared_ptr<PersistentRecord>& record) {
        const auto& sample = static_cast<const SampleRecord&>(*record);
        if (!predicate.matches(sample.timestamp(), sample.deviceKey()))
            return false;
        remember(m_pending, *record);
        record->m_deleted = true;
        return true;
    });
    // Marks only samples somebody still holds; expired entries are passed over, and their rows are
    // covered by the filter.
    for (const auto& [key, weak] : m_pending.sampleIdentity) {
        if (auto record = weak.lock(); record && predicate.matches(record->timestamp(), record->deviceKey())) {
            remember(m_pending, *record);
            record->m_deleted = true;
        }
    }
    // The filter does not touch samples inserted after this call, even matching ones: the save
    // runs it on the file before it writes the inserts.
    m_pending.sampleDeleteFilters.push_back(predicate);
}

void UnitOfWork::removeAllAlertEvents()
{
    constexpr RecordType type = RecordType::alertEvent;
    auto& identity = m_pending.identity[indexOf(type)];
    // The identity map is emptied below, so the journal has to take note of it first.
    if (m_pending.journal)
        m_pending.journal->rememberAlertIdentity();
    for (const auto& [rowID, weak] : identity) {
        if (const auto record = weak.lock()) {
            remember(m_pending, *record);
            record->m_deleted = true;
        }
    }
    // No stored row is read again: every one of them is gone.
    identity.clear();
    // Unsaved events are marked as well, so whoever still holds one can tell that it is gone.
    for (const auto& record : m_pending.insertedOf(type)) {
        remember(m_pending, *record);
        record->m_deleted = true;
    }
    m_pending.insertedOf(type).clear();
    // Single deletions and updates of alert events are now pointless, since one DELETE without a
    // condition will empty the table.
    m_pending.deleted[indexOf(type)].clear();
    std::erase_if(m_pending.updated, [](const auto& entry) { return entry.second->recordType() == type; });
    m_pending.alertsCleared = true;
    m_pending.alertsAllRead = false;
}

// Loaded and unsaved events are changed at once. Rows not loaded are covered by a flag: adoptRow
// marks them read when they are fetched, and the save updates them in the file with one statement.
void UnitOfWork::markAllAlertEventsRead()
{
    constexpr RecordType type = RecordType::alertEvent;
    if (m_pending.journal)
        m_pending.journal->touch(type);
    // After a clearing no stored event is left to mark, so only unsaved ones matter.
    if (!m_pending.alertsCleared)
        m_pending.alertsAllRead = true;
    const auto markRead = [this](PersistentRecord& record) {
        remember(m_pending, record);
        static_cast<AlertEventRecord&>(record).setIsRead(StoreAccess(), true);
    };
    for (const auto& [rowID, weak] : m_pending.identity[indexOf(type)]) {
        if (const auto record = weak.lock(); record && !record->m_deleted)
            markRead(*record);
    }
    // These must be changed in memory, because the UPDATE in the file runs before they are
    // inserted.
    for (const auto& record : m_pending.insertedOf(type))
        markRead(*record);
}

void UnitOfWork::noteWillChange(PersistentRecord& record) { remember(m_pending, record); }

void UnitOfWork::noteChange(PersistentRecord& record)
{
    // An unsaved record needs no entry, as its insert will bind the values it has by then. For a
    // stored one, the address as key makes repeated edits a single update, and the shared pointer
    // keeps the record alive until the save.
    if (record.m_stored)
        m_pending.updated[&record] = record.shared_from_this();
}

bool UnitOfWork::hasChanges() const { return m_pending.hasChanges(); }

void UnitOfWork::save()
{
    if (!hasChanges())
        return;
    Written written;
    try {
        // IMMEDIATE takes the write lock at the start, so a competing writer makes the save fail
        // here rather than halfway through.
        m_database.exec("BEGIN IMMEDIATE");
        try {
            written = write();
            m_database.exec("COMMIT");
        } catch (...) {
            // Runs for anything thrown, not only SQLite's errors, so no transaction is left open
            // behind a failed save.
            rollBack();
            throw;
        }
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error, m_database.getHandle());
    }
    // Reached only once the commit has succeeded; a failure before it leaves flags, ids and lists
    // as they were.
    settle(written);
}

// Deletions come first so that an insert may reuse a key they free, such as a sample replaced by
// one with the same device, time and sequence. The returned list pairs each inserted record with
// the id it was given.
UnitOfWork::Written UnitOfWork::write()
{
    Written written;
    writeDeletes();
    writeSampleDeletes();
    // Before the inserts: events stored after the change keep their own values.
    writeAlertChanges();
    writeInserts(written);
    writeUpdates();
    return written;
}

void UnitOfWork::rollBack()
{
    // Autocommit is on when no transaction is open. SQLite ends one by itself after some errors,
    // such as a full disk, and a ROLLBACK would then fail.
    if (sqlite3_get_autocommit(m_database.getHandle()))
        return;
    try {
        m_database.exec("ROLLBACK");
    } catch (const SQLite::Exception&) {
        // The connection rolls back by itself when it cannot.
    }
}

void UnitOfWork::writeDeletes()
{
    for (RecordType type : PersistenceSchema::models()) {
        // Samples are left to writeSampleDeletes, as they are found by key and not by row id.
        if (type == RecordType::sample || m_pending.deleted[indexOf(type)].empty())
            continue;
        SQLite::Statement remove(m_database, "DELETE FROM " + tableOf(type) + " WHERE rowid = ?");
        for (const auto& record : m_pending.deleted[indexOf(type)]) {
            remove.tryReset();
            remove.bind(1, static_cast<int64_t>(record->m_rowID));
            remove.exec();
        }
    }
}

void UnitOfWork::writeSampleDeletes()
{
    if (!m_pending.deleted[indexOf(RecordType::sample)].empty()) {
        SQLite::Statement remove(m_database,
                                 "DELETE FROM SampleRecord WHERE deviceKey = ? AND timestamp = ? AND sequence = ?");
        for (const auto& record : m_pending.deleted[indexOf(RecordType::sample)]) {
            const auto key = PendingChanges::keyOf(static_cast<const SampleRecord&>(*record));
            remove.tryReset();
            remove.bind(1, key.deviceKey.toStdString());
            remove.bind(2, static_cast<int64_t>(key.timestamp));
            remove.bind(3, static_cast<int64_t>(key.sequence));
            remove.exec();
        }
    }
    // A filter without any bound has no WHERE and deletes all stored samples; one with only
    // `notAfter` becomes "WHERE timestamp <= ?".
    for (const auto& filter : m_pending.sampleDeleteFilters) {
        const SqlCondition condition = conditionFor(filter);
        SQLite::Statement remove(m_database, "DELETE FROM SampleRecord" + whereClause(condition));
        bindCondition(remove, condition);
        remove.exec();
    }
}

void UnitOfWork::writeAlertChanges()
{
    // Clearing comes before marking as read, since an emptied table has nothing to mark. The
    // UPDATE is limited to unread rows, so those already read are not written again.
    const std::string table = tableOf(RecordType::alertEvent);
    if (m_pending.alertsCleared)
        m_database.exec("DELETE FROM " + table);
    else if (m_pending.alertsAllRead)
        m_database.exec("UPDATE " + table + " SET isRead = 1 WHERE " + unreadCondition);
}

void UnitOfWork::writeInserts(Written& written)
{
    for (RecordType type : PersistenceSchema::models()) {
        const auto& inserted = m_pending.insertedOf(type);
        if (inserted.empty())
            continue;
        // For a sample the number kept is what SampleInsert::write returns; settle stores it as
        // the sample's sequence, not as a row id.
        if (type == RecordType::sample) {
            SampleInsert add(m_database);
            for (const auto& record : inserted)
                written.emplace_back(record, add.write(static_cast<const SampleRecord&>(*record)));
            continue;
        }
        SQLite::Statement add(m_database, insertSql(type));
        for (const auto& record : inserted) {
            add.tryReset();
            ColumnBinder binder(add);
            RecordMapper::bind(binder, *record);
            add.exec();
            // Read straight after the insert, because the connection remembers only the latest row
            // id.
            written.emplace_back(record, m_database.getLastInsertRowid());
        }
    }
}

void UnitOfWork::writeUpdates()
{
    // The queued updates mix record types, so one statement per type is prepared when first needed
    // and reused; a null entry means that type has not come up yet.
    std::array<std::unique_ptr<SQLite::Statement>, PendingChanges::typeCount> updates;
    for (const auto& [address, record] : m_pending.updated) {
        auto& update = updates[indexOf(record->recordType())];
        if (update)
            update->tryReset();
        else
            update = std::make_unique<SQLite::Statement>(m_database, updateSql(record->recordType()));
        ColumnBinder binder(*update);
        RecordMapper::bind(binder, *record);
        // The row id follows the columns, as updateSql numbers it: with 4 columns it is parameter
        // 5.
        binder.integer(record->m_rowID);
        update->exec();
    }
}

void UnitOfWork::settle(const Written& written)
{
    // Deleted rows leave the identity maps first: a row written in the same
    // save may have been given a deleted row's id or key.
    for (std::size_t i = 0; i < PendingChanges::typeCount; ++i) {
        for (const auto& record : m_pending.deleted[i]) {
            if (record->recordType() == RecordType::sample)
                m_pending.sampleIdentity.erase(PendingChanges::keyOf(static_cast<const SampleRecord&>(*record)));
            else
                m_pending.identity[i].erase(record->m_rowID);
        }
        m_pending.deleted[i].clear();
    }
    for (const auto& [record, id] : written) {
        record->m_stored = true;
        if (record->recordType() == RecordType::sample) {
            auto sample = std::static_pointer_cast<SampleRecord>(record);
            // The sequence must be set before keyOf, or the sample would be filed under a key that
            // its row does not have.
            sample->m_sequence = id;
            m_pending.sampleIdentity[PendingChanges::keyOf(*sample)] = sample;
        } else {
            record->m_rowID = id;
            m_pending.identity[indexOf(record->recordType())][id] = record;
        }
    }
    for (auto& inserted : m_pending.inserted)
        inserted.clear();
    m_pending.alertsCleared = false;
    m_pending.alertsAllRead = false;
    // Bulk deletions are not in the lists handled above, so their entries are found by the deleted
    // flag. A new sample saved under a deleted one's key has already replaced that entry and is
    // not flagged, so it stays.
    if (!m_pending.sampleDeleteFilters.empty()) {
        std::erase_if(m_pending.sampleIdentity, [](const auto& entry) {
            const auto record = entry.second.lock();
            return !record || record->m_deleted;
        });
    }
    m_pending.deletedSamples.clear();
    m_pending.sampleDeleteFilters.clear();
    // Lets go of the shared pointers that kept edited records alive until now.
    m_pending.updated.clear();
    // Most saved samples are dropped by their callers right away.
    m_pending.sweep(RecordType::sample);
}
