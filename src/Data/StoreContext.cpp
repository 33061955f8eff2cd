/*
 * Passes changes to UnitOfWork and reads to StoreQueries, and adds what callers see around them:
 * change signals, the undo of a refused change, and the memory of failed reads and found damage.
 * The fetches and counts run through read(), which keeps one failure flag per record type; save()
 * and saveChange() both end in write(). A set journal pointer in the pending changes marks a
 * saveChange() under way, and a batch depth above zero makes announce() collect types instead of
 * emitting.
 */
#include "Data/StoreContext.h"

#include "Data/AlertEventRecord.h"
#include "Data/ChangeJournal.h"
#include "Data/ChargerRecord.h"
#include "Data/PendingChanges.h"
#include "Data/PersistenceSchema.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/SampleRecord.h"
#include "Data/StoreError.h"
#include "Data/StoreQueries.h"
#include "Data/UnitOfWork.h"
#include "Domain/Models/RecordID.h"

#include <SQLiteCpp/Database.h>
#include <sqlite3.h>

#include <utility>

// The helpers keep references to the connection and the pending changes, so both must be declared
// before them in the class: members are built in that order and destroyed in reverse.
StoreContext::StoreContext(std::unique_ptr<SQLite::Database> database, QObject* parent)
    : QObject(parent),
      m_database(std::move(database)),
      m_pending(std::make_unique<PendingChanges>()),
      m_work(std::make_unique<UnitOfWork>(*this, *m_database, *m_pending)),
      m_queries(std::make_unique<StoreQueries>(*this, *m_database, *m_pending))
{}

// Defined here because the header only forward-declares the owned types, and unique_ptr needs them
// complete to delete them.
StoreContext::~StoreContext() = default;

QString StoreContext::filePath() const
{
    // SQLite gives null or an empty string for a store in memory; both come out as an empty
    // string.
    const char* name = sqlite3_db_filename(m_database->getHandle(), "main");
    return name ? QString::fromUtf8(name) : QString();
}

// ---- changes -----------------------------------------------------------------

void StoreContext::insert(const std::shared_ptr<PersistentRecord>& record)
{
    if (m_work->insert(record))
        announce(record->recordType());
}

void StoreContext::deleteRecord(const std::shared_ptr<PersistentRecord>& record)
{
    // A record of another context or one already deleted is ignored, so deleting twice announces
    // nothing the second time.
    if (!record || record->m_context != this || record->m_deleted)
        return;
    if (record->recordType() == RecordType::charger) {
        // The store cascades too; doing it here keeps unsaved reads right.
        try {
            // The recursion goes one level deep, as an assignment is not a charger. The
            // assignments leave before their charger does.
            for (const auto& port : portsOf(static_cast<const ChargerRecord&>(*record)))
                deleteRecord(port);
        } catch (const StoreError&) {
            // The stored assignments still go with the charger when it is saved.
        }
    }
    m_work->remove(record);
    announce(record->recordType());
}

void StoreContext::deleteSamples(const SamplePredicate& predicate)
{
    m_work->removeSamples(predicate);
    announce(RecordType::sample);
}

void StoreContext::deleteAlertEvents(const AlertEventPredicate& predicate)
{
    // A default predicate stands for the whole log. Any other one has to be tested record by
    // record.
    if (predicate != AlertEventPredicate()) {
        // Lives until the return below, so the loop's deletes give one signal after the last of
        // them.
        const NotificationBatch batch(*this);
        for (const auto& record : fetchAlertEvents({predicate, false, std::nullopt}))
            deleteRecord(record);
        return;
    }
    m_work->removeAllAlertEvents();
    announce(RecordType::alertEvent);
}

void StoreContext::markAllAlertEventsRead()
{
    m_work->markAllAlertEventsRead();
    announce(RecordType::alertEvent);
}

// Nothing is announced yet: a screen that re-queried now would still read the old value.
void StoreContext::recordWillChange(PersistentRecord& record) { m_work->noteWillChange(record); }

void StoreContext::recordDidChange(PersistentRecord& record)
{
    m_work->noteChange(record);
    announce(record.recordType());
}

bool StoreContext::hasChanges() const { return m_work->hasChanges(); }

void StoreContext::save()
{
    if (m_pending->journal)
        return;
    write();
}

void StoreContext::write()
{
    try {
        m_work->save();
    } catch (const StoreError& error) {
        noteFailure(error);
        throw;
    }
}

void StoreContext::saveChange(const std::function<void()>& change)
{
    // The inner call catches nothing. Its exception travels up, and the outer call undoes the
    // whole change when it arrives there.
    if (m_pending->journal) {
        change();
        return;
    }
    ChangeJournal journal(*m_pending);
    // Points at a local object, so both ways out of this function must clear it.
    m_pending->journal = &journal;
    try {
        change();
        // Calls write() and not save(), which would return without writing while the journal is
        // set.
        write();
    } catch (...) {
        // Cleared before the undo and its signals, so a listener that saves in response is not
        // taken for part of this change.
        m_pending->journal = nullptr;
        const NotificationBatch batch(*this);
        const auto touched = journal.undo();
        // Screens may have re-queried while the change was being made, so the types the undo
        // touched are announced again.
        for (RecordType type : PersistenceSchema::models()) {
            if (touched[PendingChanges::indexOf(type)])
                announce(type);
        }
        throw;
    }
    m_pending->journal = nullptr;
}

// ---- notifications -----------------------------------------------------------

StoreContext::NotificationBatch::NotificationBatch(StoreContext& context) : m_context(context)
{
    ++m_context.m_batchDepth;
}

StoreContext::NotificationBatch::~NotificationBatch()
{
    if (--m_context.m_batchDepth > 0)
        return;
    for (RecordType type : PersistenceSchema::models()) {
        // The flag is cleared before the signal goes out. A listener that opens a batch of its own
        // may emit the remaining types when it ends, and this loop then skips them.
        if (std::exchange(m_context.m_batchedTypes[PendingChanges::indexOf(type)], false))
            emit m_context.changed(type);
    }
}

void StoreContext::announce(RecordType type)
{
    if (m_batchDepth > 0)
        m_batchedTypes[PendingChanges::indexOf(type)] = true;
    else
        emit changed(type);
}

// ---- reads -------------------------------------------------------------------

template <typename Read>
auto StoreContext::read(RecordType type, Read&& read) -> decltype(read())
{
    bool& failed = m_readFailed[PendingChanges::indexOf(type)];
    try {
        auto result = read();
        // After fail, success, success, only the first success finds the flag set and queues
        // readable().
        if (std::exchange(failed, false)) {
            // Announced once the reader has its result, never inside its read.
            QMetaObject::invokeMethod(
                this, [this, type] { emit readable(type); }, Qt::QueuedConnection);
        }
        return result;
    } catch (const StoreError& error) {
        failed = true;
        noteFailure(error);
        throw;
    }
}

void StoreContext::retryFailedReads() { emit readRetryDue(); }

void StoreContext::noteFailure(const StoreError& error)
{
    if (error.meansDamage())
        noteDamage(error.text());
}

void StoreContext::noteDamage(const QString& reason)
{
    if (m_damage)
        return;
    // Nothing here resets the reason, so damageFound() is queued at most once per context.
    m_damage = reason;
    // Like readable(), announced once the failing read or save is over.
    QMetaObject::invokeMethod(
        this, [this] { emit damageFound(); }, Qt::QueuedConnection);
}

QList<std::shared_ptr<PersistentRecord>> StoreContext::allRecords(RecordType type)
{
    return read(type, [&] { return m_queries->allRecords(type); });
}

QList<std::shared_ptr<SampleRecord>> StoreContext::fetchSampleRecords(const FetchDescriptor<SampleRecord>& descriptor)
{
    return read(RecordType::sample, [&] { return m_queries->sampleRecords(descriptor); });
}

QList<PowerSample> StoreContext::fetchSampleValues(const FetchDescriptor<SampleRecord>& descriptor)
{
    return read(RecordType::sample, [&] { return m_queries->sampleValues(descriptor); });
}

qsizetype StoreContext::countSamples(const SamplePredicate& predicate)
{
    return read(RecordType::sample, [&] { return m_queries->countSamples(predicate); });
}

std::optional<Timestamp> StoreContext::storedSampleTime(const SamplePredicate& predicate, qsizetype offset)
{
    // Shares the sample flag with the other sample reads: a failure here is cleared by the next
    // one that succeeds, such as a count.
    return read(RecordType::sample, [&] { return m_queries->storedSampleTime(predicate, offset); });
}

QList<std::shared_ptr<AlertEventRecord>> StoreContext::fetchAlertEvents(
    const FetchDescriptor<AlertEventRecord>& descriptor)
{
    return read(RecordType::alertEvent, [&] { return m_queries->alertEvents(descriptor); });
}

qsizetype StoreContext::countAlertEvents(const AlertEventPredicate& predicate)
{
    return read(RecordType::alertEvent, [&] { return m_queries->countAlertEvents(predicate); });
}

QList<std::shared_ptr<PortAssignmentRecord>> StoreContext::portsOf(const ChargerRecord& charger)
{
    // Copied so that the predicate holds the id and not a reference to the charger.
    const QUuid id = charger.id();
    return fetch<PortAssignmentRecord>(
        {[id](const PortAssignmentRecord& port) { return RecordID::same(port.values().charger, id); }, {}});
}

std::shared_ptr<ChargerRecord> StoreContext::chargerWithID(const QUuid& id)
{
    // Goes through all chargers and filters them in memory, so a failed read throws, while null
    // means no charger has this id.
    const auto found = fetch<ChargerRecord>(
        {[id](const ChargerRecord& charger) { return RecordID::same(charger.id(), id); }, {}});
    return found.isEmpty() ? nullptr : found.first();
}
