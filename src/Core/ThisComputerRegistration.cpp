#include "Core/ThisComputerRegistration.h"

#include "Core/AppSettings.h"
#include "Core/SaveChanges.h"
#include "Data/DeviceRecord.h"
#include "Data/SamplePredicate.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContext.h"
#include "Domain/Models/DeviceKey.h"

#include <exception>

void ThisComputerRegistration::ensureRegistered(const std::optional<DeviceReading>& reading)
{
    if (!reading)
        return;
    // The common case once settled: no store query at all.
    if (m_storeKnowsComputer && m_settings.hasCompletedSetup())
        return;
    if (recordCount() > 0) {
        m_storeKnowsComputer = true;
        return;
    }
    if (m_settings.hasCompletedSetup()) {
        // Registered before: only a store that never held this computer,
        // neither its record nor its samples, gets it again.
        if (m_storeKnowsComputer || sampleCount() > 0) {
            m_storeKnowsComputer = true;
            return;
        }
    }

    const QString maker = reading->manufacturer.value_or(QString()).trimmed();
    m_context.insert(std::make_shared<DeviceRecord>(reading->name, maker.isEmpty() ? QStringLiteral("—") : maker,
                                                    reading->model.value_or(QStringLiteral("Mac")),
                                                    DeviceCategory::computer, DeviceKey::macInternal, m_clock));
    m_storeKnowsComputer = true;
    if (m_storePersists)
        m_settings.setHasCompletedSetup(true);
    saveChanges(m_context);
}

qsizetype ThisComputerRegistration::recordCount()
{
    try {
        return m_context.fetchCount<DeviceRecord>(
            [](const DeviceRecord& record) { return record.sourceKey() == DeviceKey::macInternal; });
    } catch (const std::exception&) {
        return 0;
    }
}

qsizetype ThisComputerRegistration::sampleCount()
{
    SamplePredicate ofThisComputer;
    ofThisComputer.deviceKey = DeviceKey::macInternal;
    try {
        return m_context.fetchCount<SampleRecord>(ofThisComputer);
    } catch (const std::exception&) {
        return 0;
    }
}
