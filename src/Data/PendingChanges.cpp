/*
 * Answers two questions about unsaved work: whether there is any, and how a read of the file must
 * allow for it. For alert events the answer comes in two parts, which a read needs together:
 * storedAlertCondition() folds the store-wide flags into SQL, and changedStoredAlerts() names the
 * records whose rows can no longer be judged by that SQL.
 */
#include "Data/PendingChanges.h"

#include "Data/SampleRecord.h"
#include "Data/StoreStatements.h"

#include <QHashFunctions>

#include <algorithm>

std::size_t SampleRowKeyHash::operator()(const SampleRowKey& key) const noexcept
{
    // Hashes the same three fields that operator== compares, so equal keys get equal hashes.
    return qHashMulti(0, key.deviceKey, key.timestamp, key.sequence);
}

SampleRowKey PendingChanges::keyOf(const SampleRecord& sample)
{
    return {sample.deviceKey(), toMSecs(sample.timestamp()), sample.m_sequence};
}

bool PendingChanges::hasChanges() const
{
    for (std::size_t i = 0; i < typeCount; ++i) {
        if (!inserted[i].empty() || !deleted[i].empty())
            return true;
    }
    return !sampleDeleteFilters.empty() || !updated.empty() || alertsCleared || alertsAllRead;
}

bool PendingChanges::hasSampleChanges() const
{
    return !insertedOf(RecordType::sample).empty() || !deletedSamples.empty() || !sampleDeleteFilters.empty();
}

std::vector<PersistentRecord*> PendingChanges::changedStoredAlerts() const
{
    std::vector<PersistentRecord*> records;
    for (const auto& record : deleted[indexOf(RecordType::alertEvent)])
        records.push_back(record.get());
    for (const auto& [address, record] : updated) {
        if (record->recordType() == RecordType::alertEvent)
            records.push_back(address);
    }
    return records;
}

std::optional<std::string> PendingChanges::storedAlertCondition(const AlertEventPredicate& predicate) const
{
    // Clearing outranks the read flag: once the rows are to go, no predicate can match one.
    if (alertsCleared)
        return std::nullopt;
    if (!predicate.isRead)
        return std::string();
    // Every remaining row counts as read here, whatever its column says: a request for read events
    // takes all rows, one for unread events takes none.
    if (alertsAllRead)
        return *predicate.isRead ? std::optional<std::string>(std::string()) : std::nullopt;
    return std::string(*predicate.isRead ? StoreStatements::readCondition : StoreStatements::unreadCondition);
}

bool PendingChanges::sampleDeleted(const QString& key, Timestamp timestamp, qint64 sequence) const
{
    // The empty test spares building and hashing a key when no single sample was deleted.
    if (!deletedSamples.empty() && deletedSamples.count({key, toMSecs(timestamp), sequence}))
        return true;
    for (const auto& filter : sampleDeleteFilters) {
        if (filter.matches(timestamp, key))
            return true;
    }
    return false;
}

namespace {

template <typename Map>
void sweepMap(Map& map, std::size_t& threshold)
{
    // A sweep walks the whole map, so it waits until the map reaches the threshold.
    if (map.size() < threshold)
        return;
    std::erase_if(map, [](const auto& entry) { return entry.second.expired(); });
    // The next sweep waits for the survivors to double: 700 left give 1400, while 300 left give
    // the floor of 1024.
    threshold = std::max<std::size_t>(1024, map.size() * 2);
}

}  // namespace

void PendingChanges::sweep(RecordType type)
{
    if (type == RecordType::sample)
        sweepMap(sampleIdentity, sweepAt[indexOf(type)]);
    else
        sweepMap(identity[indexOf(type)], sweepAt[indexOf(type)]);
}
