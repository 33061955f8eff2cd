/*
 * Builds the single reading for this computer's battery in layers. The battery table is parsed
 * first, live controller values are then applied to the result, and the adapter and health
 * condition from the same power-source snapshot complete it. The order matters, because the later
 * steps amend what the parser produced.
 */
#include "Infrastructure/Providers/MacBatteryProvider.h"

#include "Infrastructure/Providers/SmartBatteryParser.h"
#include "Infrastructure/System/IORegistry.h"
#include "Infrastructure/System/PowerSourceState.h"
#include "Infrastructure/System/PowerSourcesInfo.h"
#include "Infrastructure/System/SMC.h"
#include "Infrastructure/System/SystemInfo.h"

#include "Domain/Models/DeviceKey.h"

namespace {

const QString smartBatteryClass = QStringLiteral("AppleSmartBattery");

QString deviceNameFrom(const std::optional<QString>& computerName)
{
    if (computerName && !computerName->isEmpty())
        return *computerName;
    return QStringLiteral("Este Mac");
}

}  // namespace

MacBatteryProvider::MacBatteryProvider(const std::optional<QString>& computerName,
                                       std::shared_ptr<const PowerSources> powerSources, const SMC* smc,
                                       const Clock& clock)
    : m_deviceName(deviceNameFrom(computerName)), m_powerSources(std::move(powerSources)), m_smc(smc), m_clock(clock)
{}

QString MacBatteryProvider::capabilities() const
{
    return QStringLiteral("Nivel, estado de carga, tensión, intensidad y potencia de la batería; potencia de entrada "
                          "del cargador en tiempo real (SMC) o telemetría del Mac; ciclos y capacidad; contrato USB-PD "
                          "del adaptador.");
}

// Resolved at each call and not in the constructor, so creating a provider does not touch the
// shared client.
const SMC& MacBatteryProvider::smc() const { return m_smc ? *m_smc : SMC::shared(); }

ProviderAvailability MacBatteryProvider::availability()
{
    // An absent list and an empty one both count as no battery. This snapshot is separate from the
    // one a run takes, so the answer may have changed by then.
    const auto services = m_powerSources->snapshot().smartBatteries;
    if (services && !services->isEmpty())
        return ProviderAvailability::available();
    return ProviderAvailability::unavailable(
        QStringLiteral("Este Mac no tiene batería interna (AppleSmartBattery no existe)."));
}

QList<DeviceReading> MacBatteryProvider::readings()
{
    // One snapshot answers the battery table, the state, the adapter and the
    // health, so they agree.
    const PowerSourceSnapshot powerSources = m_powerSources->snapshot();
    // This throws when the battery service cannot be read, before any reading exists.
    const PropertyTable properties = IORegistry::propertiesOfFirst(powerSources.smartBatteries, smartBatteryClass);
    DeviceReading reading = SmartBatteryParser::parse(PropertyBag(properties), DeviceKey::macInternal, id(),
                                                      m_deviceName, SystemInfo::modelIdentifier(), m_clock.now());
    // The maker of this computer is the firmware's, as its model is.
    reading.manufacturer = SystemInfo::manufacturer();

    const auto onAC = PowerSourceState::isOnAC(powerSources);

    const SMC& controller = smc();
    SmartBatteryParser::SMCInput live;
    // These values are read after the snapshot, so they are slightly newer than the battery table.
    live.pdtr = controller.floatValue(QStringLiteral("PDTR"));
    live.vd0r = controller.floatValue(QStringLiteral("VD0R"));
    live.id0r = controller.floatValue(QStringLiteral("ID0R"));
    SmartBatteryParser::applyLive(reading, onAC, live);

    // Without adapter details, whatever the parser set stays in place.
    if (auto adapter = m_adapterProvider.read(powerSources))
        reading.adapter = std::move(adapter);
    // The condition only refines health data the parser already found; it does not create a health
    // record by itself.
    if (auto condition = PowerSourcesInfo::batteryHealthCondition(powerSources); condition && reading.health)
        reading.health->condition = std::move(condition);
    return {reading};
}
