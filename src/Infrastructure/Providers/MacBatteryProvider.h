#pragma once

#include "Domain/Models/Clock.h"
#include "Domain/Models/MeasurementProvider.h"
#include "Domain/Models/ProviderId.h"
#include "Infrastructure/Providers/MacPowerAdapterProvider.h"
#include "Platform/PowerSources.h"

#include <memory>
#include <optional>

class SMC;

// This computer's battery and the power entering it from the charger, as
// one reading under "mac.internal": the battery service's table, then the
// controller's real-time input keys, then the power sources' state, adapter
// and battery health. Each run takes one power-source snapshot and draws
// the battery table, the state, the adapter and the health from it, so the
// parts of a reading never describe two moments (a plug or unplug between
// two separate looks would). Keeps no state between runs; concurrent runs
// are safe.
class MacBatteryProvider final : public MeasurementProvider {
public:
    // `computerName` names the reading; "Este Mac" when it is absent or
    // empty. `powerSources` must not be null. `smc` null means the process's
    // shared controller client (opened on the first run); a given one must
    // outlive the provider, as must `clock`.
    MacBatteryProvider(const std::optional<QString>& computerName, std::shared_ptr<const PowerSources> powerSources,
                       const SMC* smc = nullptr, const Clock& clock = Clock::system());

    QString id() const override { return ProviderId::macBattery; }
    QString displayName() const override { return QStringLiteral("Batería del Mac"); }
    ProviderKind kind() const override { return ProviderKind::system; }
    double minimumInterval() const override { return 1; }
    QString capabilities() const override;

    ProviderAvailability availability() override;
    // Exactly one reading; throws the registry's ProviderError when the
    // battery service is missing or unreadable.
    QList<DeviceReading> readings() override;

    const QString& deviceName() const { return m_deviceName; }

private:
    const SMC& smc() const;

    MacPowerAdapterProvider m_adapterProvider;
    QString m_deviceName;
    std::shared_ptr<const PowerSources> m_powerSources;
    const SMC* m_smc;
    const Clock& m_clock;
};
