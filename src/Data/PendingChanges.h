#pragma once

#include "Data/AlertEventPredicate.h"
#include "Data/PersistentRecord.h"
#include "Data/SamplePredicate.h"
#include "Domain/Models/Timestamp.h"

#include <QString>

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

class ChangeJournal;
class SampleRecord;

// The identity of a stored sample: its primary key.
struct SampleRowKey {
    QString deviceKey;
    qint64 timestamp = 0;
    qint64 sequence = 0;

    bool operator==(const SampleRowKey&) const = default;
};

struct SampleRowKeyHash {
    std::size_t operator()(const SampleRowKey& key) const noexcept;
};

// What a store context knows beyond its file: the one object of each stored
// row still alive, and the changes not yet saved. The unit of work fills it,
// the queries read the file through it.
struct PendingChanges {
    static constexpr std::size_t typeCount = 5;
    static constexpr std::size_t indexOf(RecordType type) { return static_cast<std::size_t>(type); }

    // One object per stored row while it lives: by row id, and for samples by key.
    std::array<std::unordered_map<qint64, std::weak_ptr<PersistentRecord>>, typeCount> identity;
    std::unordered_map<SampleRowKey, std::weak_ptr<SampleRecord>, SampleRowKeyHash> sampleIdentity;
    std::array<std::size_t, typeCount> sweepAt{1024, 1024, 1024, 1024, 1024};
    // Records not yet written, in insertion order.
    std::array<std::vector<std::shared_ptr<PersistentRecord>>, typeCount> inserted;
    // Stored records to delete; held so their objects stay the same until saved.
    std::array<std::vector<std::shared_ptr<PersistentRecord>>, typeCount> deleted;
    std::unordered_set<SampleRowKey, SampleRowKeyHash> deletedSamples;
    std::vector<SamplePredicate> sampleDeleteFilters;
    // Stored records with assignments not yet written; held so a dropped
    // record keeps its changes.
    std::unordered_map<PersistentRecord*, std::shared_ptr<PersistentRecord>> updated;
    // Changes to every stored alert event, one statement each: the rows go,
    // or the rows left are read. Records read meanwhile follow them.
    bool alertsCleared = false;
    bool alertsAllRead = false;
    // While a change is made and saved as one, what it did, so that it can
    // be undone; null otherwise.
    ChangeJournal* journal = nullptr;

    static SampleRowKey keyOf(const SampleRecord& sample);

    std::vector<std::shared_ptr<PersistentRecord>>& insertedOf(RecordType type) { return inserted[indexOf(type)]; }
    const std::vector<std::shared_ptr<PersistentRecord>>& insertedOf(RecordType type) const
    {
        return inserted[indexOf(type)];
    }

    bool hasChanges() const;
    bool hasSampleChanges() const;

    // Stored alert events whose records no longer match their rows: deleted
    // or assigned to. Reads judge them by the records.
    std::vector<PersistentRecord*> changedStoredAlerts() const;

    // The stored alert rows that `predicate` matches once the changes to
    // every row apply, as an SQL condition (empty: every row); none when no
    // stored row can match.
    std::optional<std::string> storedAlertCondition(const AlertEventPredicate& predicate) const;

    // Whether the stored sample with this key goes with the next save.
    bool sampleDeleted(const QString& key, Timestamp timestamp, qint64 sequence) const;

    // Drops the entries of objects no longer alive once the map has grown.
    void sweep(RecordType type);
};
