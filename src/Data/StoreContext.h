#pragma once

#include "Data/FetchDescriptor.h"
#include "Data/PersistentRecord.h"
#include "Domain/Models/PowerSample.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace SQLite {
class Database;
}

struct PendingChanges;
class StoreQueries;
class UnitOfWork;

class AlertEventRecord;
class ChargerRecord;
class PortAssignmentRecord;
class SampleRecord;
class StoreError;

// The one main-thread context of the store, a unit of work over the SQLite
// file; the façade over UnitOfWork (writes), StoreQueries (reads) and
// PendingChanges (what both share). Inserts, deletes and assignments stay in
// memory, are seen by every fetch and count at once, and are written in one
// transaction by save(). A failed save leaves the file as it was and keeps
// every change pending. Each change is announced by changed() after it
// happened, so screens re-query; a change to many records at once
// (deleteAll, marking the whole alert log read) is announced once.
// Operations that read or write the file throw StoreError.
class StoreContext : public QObject {
    Q_OBJECT

public:
    // Takes an open connection whose schema has been checked.
    explicit StoreContext(std::unique_ptr<SQLite::Database> database, QObject* parent = nullptr);
    ~StoreContext() override;

    // The record joins the context and is written by the next save. A record
    // of another context, or one already here, is left alone.
    void insert(const std::shared_ptr<PersistentRecord>& record);
    // The record leaves the context; a charger takes its assignments along.
    void deleteRecord(const std::shared_ptr<PersistentRecord>& record);
    // Deletes every record of type R that matches (every record without a
    // predicate). The whole alert log goes as one change, written by a
    // single statement, without reading its records.
    template <typename R>
    void deleteAll(const Predicate<R>& predicate = {});
    // Marks every alert event read, saved or not, as one change written by a
    // single statement; records already handed out read the new value at once.
    void markAllAlertEventsRead();

    template <typename R>
    QList<std::shared_ptr<R>> fetch(const FetchDescriptor<R>& descriptor = {});
    // Samples and alert events are counted in the store, not read.
    template <typename R>
    qsizetype fetchCount(const Predicate<R>& predicate = {});
    // The matching samples in value form, unsaved inserts included; the fast
    // path of history reads, which need no record objects.
    QList<PowerSample> fetchSampleValues(const FetchDescriptor<SampleRecord>& descriptor);
    // The time of the stored sample at `offset` (from 0) among those that
    // match, oldest first; absent when no more than `offset` match. Read
    // from the file alone, unsaved changes unseen, for cutting a long
    // delete into short ones.
    std::optional<Timestamp> storedSampleTime(const SamplePredicate& predicate, qsizetype offset);

    // The file the context reads and writes; empty for a store in memory.
    QString filePath() const;

    bool hasChanges() const;
    // Writes every pending change in one transaction. When the store
    // refuses, the file stays as it was and the changes stay pending. Called
    // while saveChange() makes a change, it writes nothing: the change would
    // be written half made, and stay written if it were then undone; what is
    // pending is saved or undone with that change.
    void save();
    // Makes `change` and saves it, as one: when the change throws or the
    // store refuses the save, everything the change did to the context is
    // undone (records get their values back, inserted ones leave, deleted
    // ones return) and the failure is thrown on. So a refused change is
    // never written later by someone else's save, and the records show
    // what is stored. A change made inside another one is part of it: it
    // is saved or undone with the outer one, never on its own.
    void saveChange(const std::function<void()>& change);

    // The relationship between chargers and their assignments, read here so
    // that unsaved assignments count.
    QList<std::shared_ptr<PortAssignmentRecord>> portsOf(const ChargerRecord& charger);
    std::shared_ptr<ChargerRecord> chargerWithID(const QUuid& id);

    // Asks whoever shows a failed read to read again (readRetryDue); the
    // caller's timer (the monitoring round) paces the retries. Reads made
    // apart from this context (the background loader's) retry by it too.
    void retryFailedReads();

    // Why the store was found damaged or incomplete since it opened (a read
    // or a save met a damaged page, a missing table or column), worded for
    // the user; absent while nothing was. Damage does not mend itself, so
    // the first reason found stays.
    const std::optional<QString>& damage() const { return m_damage; }
    // Damage met in the same file through a connection of its own, such as
    // a reader on another thread.
    void noteDamage(const QString& reason);

signals:
    // After an insert, a delete or an assignment to a record of `type`, or
    // once after a change to many of them.
    void changed(RecordType type);
    // Soon after a read of `type` succeeds when the one before it of that
    // type failed: whoever shows a failed read of `type` may read again.
    // A read of one type never announces another: a screen that reads a
    // failing type beside a readable one must not read on without end.
    void readable(RecordType type);
    // A failed read may be tried again now (see retryFailedReads).
    void readRetryDue();
    // Soon after damage() first holds a reason.
    void damageFound();

private:
    friend class PersistentRecord;

    // Holds changed() back while it lives, then emits it once for each type
    // that changed; batches nest.
    class NotificationBatch {
    public:
        explicit NotificationBatch(StoreContext& context);
        ~NotificationBatch();
        NotificationBatch(const NotificationBatch&) = delete;
        NotificationBatch& operator=(const NotificationBatch&) = delete;

    private:
        StoreContext& m_context;
    };

    void announce(RecordType type);
    // Runs a read of `type`'s records, noting whether it failed.
    template <typename Read>
    auto read(RecordType type, Read&& read) -> decltype(read());
    // Writes the pending changes, noting damage the write met.
    void write();
    void noteFailure(const StoreError& error);
    void recordWillChange(PersistentRecord& record);
    void recordDidChange(PersistentRecord& record);
    QList<std::shared_ptr<PersistentRecord>> allRecords(RecordType type);
    QList<std::shared_ptr<AlertEventRecord>> fetchAlertEvents(const FetchDescriptor<AlertEventRecord>& descriptor);
    qsizetype countAlertEvents(const AlertEventPredicate& predicate);
    void deleteAlertEvents(const AlertEventPredicate& predicate);
    QList<std::shared_ptr<SampleRecord>> fetchSampleRecords(const FetchDescriptor<SampleRecord>& descriptor);
    qsizetype countSamples(const SamplePredicate& predicate);
    void deleteSamples(const SamplePredicate& predicate);

    std::unique_ptr<SQLite::Database> m_database;
    std::unique_ptr<PendingChanges> m_pending;
    std::unique_ptr<UnitOfWork> m_work;
    std::unique_ptr<StoreQueries> m_queries;
    int m_batchDepth = 0;
    std::array<bool, 5> m_batchedTypes{};  // by RecordType
    std::array<bool, 5> m_readFailed{};    // by RecordType
    std::optional<QString> m_damage;
};

template <typename R>
QList<std::shared_ptr<R>> StoreContext::fetch(const FetchDescriptor<R>& descriptor)
{
    if constexpr (std::is_same_v<R, SampleRecord>) {
        return fetchSampleRecords(descriptor);
    } else if constexpr (std::is_same_v<R, AlertEventRecord>) {
        return fetchAlertEvents(descriptor);
    } else {
        QList<std::shared_ptr<R>> result;
        for (auto& record : allRecords(R::type)) {
            auto typed = std::static_pointer_cast<R>(record);
            if (!descriptor.predicate || descriptor.predicate(*typed))
                result.append(std::move(typed));
        }
        if (descriptor.sortBy) {
            std::stable_sort(result.begin(), result.end(),
                             [&](const auto& a, const auto& b) { return descriptor.sortBy(*a, *b); });
        }
        return result;
    }
}

template <typename R>
qsizetype StoreContext::fetchCount(const Predicate<R>& predicate)
{
    if constexpr (std::is_same_v<R, SampleRecord>)
        return countSamples(predicate);
    else if constexpr (std::is_same_v<R, AlertEventRecord>)
        return countAlertEvents(predicate);
    else
        return fetch<R>({predicate, {}}).size();
}

template <typename R>
void StoreContext::deleteAll(const Predicate<R>& predicate)
{
    if constexpr (std::is_same_v<R, SampleRecord>) {
        deleteSamples(predicate);
    } else if constexpr (std::is_same_v<R, AlertEventRecord>) {
        deleteAlertEvents(predicate);
    } else {
        const NotificationBatch batch(*this);
        for (const auto& record : fetch<R>({predicate, {}}))
            deleteRecord(record);
    }
}
