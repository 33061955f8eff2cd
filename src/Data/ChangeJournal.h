#pragma once

#include "Data/AlertEventPredicate.h"
#include "Data/PendingChanges.h"
#include "Data/PersistentRecord.h"
#include "Data/SamplePredicate.h"

#include <QPointer>

#include <any>
#include <array>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// What one change did to a store context, kept while the change is made and
// saved, so that a change the store refuses can be undone: the context's
// unsaved changes as they stood before it, and every record it touched as
// that record was. Undoing leaves the context exactly as before the change,
// so nothing of a refused change stays behind to be written by a later save.
class ChangeJournal {
public:
    explicit ChangeJournal(PendingChanges& pending);
    ChangeJournal(const ChangeJournal&) = delete;
    ChangeJournal& operator=(const ChangeJournal&) = delete;

    // Before `record` joins or leaves the context or is assigned to; only
    // its state before the first of these counts.
    void remember(PersistentRecord& record);
    // Before the objects of the stored alert events are forgotten at once.
    void rememberAlertIdentity();
    // Before a change to many records that are not all in memory.
    void touch(RecordType type) { m_touched[PendingChanges::indexOf(type)] = true; }

    // Puts the context back as it was; the kinds of record that changed, by
    // RecordType, for announcing.
    std::array<bool, PendingChanges::typeCount> undo();

private:
    struct RecordState {
        std::shared_ptr<PersistentRecord> record;
        QPointer<StoreContext> context;
        bool deleted = false;
        std::any values;
    };

    // PendingChanges' record of unsaved work, as it was.
    struct Unsaved {
        std::array<std::vector<std::shared_ptr<PersistentRecord>>, PendingChanges::typeCount> inserted;
        std::array<std::vector<std::shared_ptr<PersistentRecord>>, PendingChanges::typeCount> deleted;
        std::unordered_set<SampleRowKey, SampleRowKeyHash> deletedSamples;
        std::vector<SamplePredicate> sampleDeleteFilters;
        std::unordered_map<PersistentRecord*, std::shared_ptr<PersistentRecord>> updated;
        bool alertsCleared = false;
        bool alertsAllRead = false;
    };

    PendingChanges& m_pending;
    Unsaved m_unsaved;
    std::vector<RecordState> m_records;
    std::unordered_set<const PersistentRecord*> m_remembered;
    std::optional<std::unordered_map<qint64, std::weak_ptr<PersistentRecord>>> m_alertIdentity;
    std::array<bool, PendingChanges::typeCount> m_touched{};
};
