/*
 * Copies the unsaved changes at construction, collects the earlier state of records about to
 * change, and writes both back in undo(). It must therefore be built before the change begins.
 * undo() moves the copies out, so a journal serves for one undo.
 */
#include "Data/ChangeJournal.h"

ChangeJournal::ChangeJournal(PendingChanges& pending)
    : m_pending(pending), m_unsaved{pending.inserted,       pending.deleted,
                                    pending.deletedSamples, pending.sampleDeleteFilters,
                                    pending.updated,        pending.alertsCleared,
                                    pending.alertsAllRead}
{}

void ChangeJournal::remember(PersistentRecord& record)
{
    // The first call wins: when a name goes from A to B to C, the second call returns here and
    // undo() brings back A.
    if (!m_remembered.insert(&record).second)
        return;
    // Sharing ownership keeps the record alive, so its address in m_remembered cannot pass to
    // another record.
    m_records.push_back({record.shared_from_this(), record.m_context, record.m_deleted, record.valuesCopy()});
    touch(record.recordType());
}

void ChangeJournal::rememberAlertIdentity()
{
    if (!m_alertIdentity)
        m_alertIdentity = m_pending.identity[PendingChanges::indexOf(RecordType::alertEvent)];
    touch(RecordType::alertEvent);
}

std::array<bool, PendingChanges::typeCount> ChangeJournal::undo()
{
    for (auto& state : m_records) {
        state.record->m_context = state.context;
        state.record->m_deleted = state.deleted;
        state.record->restoreValues(state.values);
    }
    m_pending.inserted = std::move(m_unsaved.inserted);
    m_pending.deleted = std::move(m_unsaved.deleted);
    m_pending.deletedSamples = std::move(m_unsaved.deletedSamples);
    m_pending.sampleDeleteFilters = std::move(m_unsaved.sampleDeleteFilters);
    m_pending.updated = std::move(m_unsaved.updated);
    m_pending.alertsCleared = m_unsaved.alertsCleared;
    m_pending.alertsAllRead = m_unsaved.alertsAllRead;
    if (m_alertIdentity) {
        // Rows read since keep their objects; the forgotten ones come back.
        auto& identity = m_pending.identity[PendingChanges::indexOf(RecordType::alertEvent)];
        for (auto& [rowID, record] : *m_alertIdentity) {
            // A live object under the same row stays; an expired or absent entry takes the
            // remembered pointer.
            if (auto [slot, added] = identity.try_emplace(rowID, record); !added && slot->second.expired())
                slot->second = std::move(record);
        }
    }
    m_records.clear();
    m_remembered.clear();
    return m_touched;
}
