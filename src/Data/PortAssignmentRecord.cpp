/*
 * Keeps the charger link twice: as an identifier among the stored values, which decides, and as a
 * weak pointer that only saves a lookup.
 */
#include "Data/PortAssignmentRecord.h"

#include "Data/ChargerRecord.h"
#include "Data/StoreContext.h"
#include "Domain/Models/RecordID.h"

void PortAssignmentRecord::setPortID(QString value) { assign(m_values.portID, std::move(value)); }

void PortAssignmentRecord::setDeviceID(std::optional<QUuid> value) { assign(m_values.deviceID, value); }

void PortAssignmentRecord::setEstimatedWatts(std::optional<double> value) { assign(m_values.estimatedWatts, value); }

std::shared_ptr<ChargerRecord> PortAssignmentRecord::charger() const
{
    if (!m_values.charger)
        return nullptr;
    // The identifier is checked too, because restoreValues() puts back an earlier one without
    // touching the pointer.
    if (auto held = m_charger.lock(); held && RecordID::same(held->id(), *m_values.charger))
        return held;
    if (!context())
        return nullptr;
    auto found = context()->chargerWithID(*m_values.charger);
    m_charger = found;
    return found;
}

void PortAssignmentRecord::setCharger(const std::shared_ptr<ChargerRecord>& charger)
{
    // Inserted before the assignment, so that the context already knows the charger when it hears
    // of the change.
    if (charger && context() && !charger->context())
        context()->insert(charger);
    m_charger = charger;
    assign(m_values.charger, charger ? std::optional<QUuid>(charger->id()) : std::nullopt);
}
