/*
 * Decides on a reading whether this computer needs a device record, and saves one if so.
 * ensureRegistered() leaves early on cached knowledge and otherwise asks storeKnowsComputer(),
 * which counts records and then, if setup was completed before, samples. A new record is marked as
 * known only once its save has succeeded.
 */
#include "Core/ThisComputerRegistration.h"

#include "Core/AppSettings.h"
#include "Core/SaveChanges.h"
#include "Data/DeviceRecord.h"
#include "Data/SamplePredicate.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"
#include "Domain/Models/DeviceKey.h"
#include "Platform/Log.h"

void ThisComputerRegistration::ensureRegistered(const std::optional<DeviceReading>& reading)
{
    if (!reading)
        return;
    // The common case once settled: no store query at all.
    if (m_storeKnowsComputer && m_settings.hasCompletedSetup())
        return;
    try {
        if (storeKnowsComputer())
            return;
    } catch (const StoreError& error) {
        Log::persistence().error(u"Registro de este equipo: %{public}s", {error.text()});
        return;
    }

    const auto computer = std::make_shared<DeviceRecord>(
        reading->name, reading->manufacturer.value_or(QString()).trimmed(),
        reading->model.value_or(QStringLiteral("Mac")), DeviceCategory::computer, DeviceKey::macInternal, m_clock);
    // A refused insert is undone by changeAndSave(), and returning before the flags are set lets
    // the next reading try again.
    if (!changeAndSave(m_context, [&] { m_context.insert(computer); }).succeeded())
        return;
    m_storeKnowsComputer = true;
    // Set for a temporary store, the flag would outlast the record it stands for.
    if (m_storePersists)
        m_settings.setHasCompletedSetup(true);
}

bool ThisComputerRegistration::storeKnowsComputer()
{
    const qsizetype records = m_context.fetchCount<DeviceRecord>(
        [](const DeviceRecord& record) { return record.sourceKey() == DeviceKey::macInternal; });
    if (records > 0) {
        m_storeKnowsComputer = true;
        return true;
    }
    if (!m_settings.hasCompletedSetup())
        return false;
    // Registered before: only a store that never held this computer,
    // neither its record nor its samples, gets it again.
    if (!m_storeKnowsComputer) {
        // Samples left after their record was deleted still count as knowing the computer, so the
        // deletion stands.
        SamplePredicate ofThisComputer;
        ofThisComputer.deviceKey = DeviceKey::macInternal;
        m_storeKnowsComputer = m_context.fetchCount<SampleRecord>(ofThisComputer) > 0;
    }
    return m_storeKnowsComputer;
}
