#pragma once

#include "Data/FetchDescriptor.h"
#include "Data/PersistentRecord.h"
#include "Domain/Models/PowerSample.h"

#include <QList>
#include <QObject>
#include <QUuid>

#include <algorithm>
#include <memory>
#include <type_traits>

namespace SQLite {
class Database;
}

class ChargerRecord;
class PortAssignmentRecord;
class SampleRecord;

// The one main-thread context of the store: a unit of work over the SQLite
// file. Inserts, deletes and assignments stay in memory, are seen by every
// fetch and count at once, and are written together, in one transaction, by
// save(). A failed save leaves the file as it was and keeps every change
// pending. Each change is announced by changed() after it happened, so
// screens re-query. Operations that read or write the file throw StoreError.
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
    // Deletes every record of type R that matches (every record without a predicate).
    template <typename R>
    void deleteAll(const Predicate<R>& predicate = {});

    template <typename R>
    QList<std::shared_ptr<R>> fetch(const FetchDescriptor<R>& descriptor = {});
    template <typename R>
    qsizetype fetchCount(const Predicate<R>& predicate = {});
    // The matching samples in value form, unsaved inserts included; the fast
    // path of history reads, which need no record objects.
    QList<PowerSample> fetchSampleValues(const FetchDescriptor<SampleRecord>& descriptor);

    // The file the context reads and writes; empty for a store in memory.
    QString filePath() const;

    bool hasChanges() const;
    void save();

    // The relationship between chargers and their assignments, read here so
    // that unsaved assignments count.
    QList<std::shared_ptr<PortAssignmentRecord>> portsOf(const ChargerRecord& charger);
    std::shared_ptr<ChargerRecord> chargerWithID(const QUuid& id);

signals:
    // After an insert, a delete or an assignment to a record of `type`.
    void changed(RecordType type);

private:
    friend class PersistentRecord;
    struct Pending;

    void recordDidChange(PersistentRecord& record);
    QList<std::shared_ptr<PersistentRecord>> allRecords(RecordType type);
    QList<std::shared_ptr<SampleRecord>> fetchSampleRecords(const FetchDescriptor<SampleRecord>& descriptor);
    qsizetype countSamples(const SamplePredicate& predicate);
    void deleteSamples(const SamplePredicate& predicate);
    QStringList sampleDeviceKeys();
    void writeSampleDeletes();

    std::unique_ptr<SQLite::Database> m_database;
    std::unique_ptr<Pending> m_pending;
};

template <typename R>
QList<std::shared_ptr<R>> StoreContext::fetch(const FetchDescriptor<R>& descriptor)
{
    if constexpr (std::is_same_v<R, SampleRecord>) {
        return fetchSampleRecords(descriptor);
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
    else
        return fetch<R>({predicate, {}}).size();
}

template <typename R>
void StoreContext::deleteAll(const Predicate<R>& predicate)
{
    if constexpr (std::is_same_v<R, SampleRecord>) {
        deleteSamples(predicate);
    } else {
        for (const auto& record : fetch<R>({predicate, {}}))
            deleteRecord(record);
    }
}
