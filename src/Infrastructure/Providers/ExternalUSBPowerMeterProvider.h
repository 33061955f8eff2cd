#pragma once

#include "Domain/Models/Clock.h"
#include "Domain/Models/MeasurementProvider.h"
#include "Domain/Models/ProviderId.h"
#include "Infrastructure/Providers/USBPowerMeterDriver.h"

#include <QList>
#include <QMutex>

#include <memory>

// Real voltage, current, power and temperature per port from external USB-C
// PD meters. No driver ships with the application, so by default the list is
// empty and the provider reports itself unavailable; drivers are the
// extension point.
class ExternalUSBPowerMeterProvider final : public MeasurementProvider {
public:
    static inline const QString& providerID = ProviderId::externalMeter;

    explicit ExternalUSBPowerMeterProvider(QList<std::shared_ptr<USBPowerMeterDriver>> drivers = {},
                                           const Clock& clock = Clock::system());

    QString id() const override { return providerID; }
    QString displayName() const override;
    ProviderKind kind() const override { return ProviderKind::externalMeter; }
    double minimumInterval() const override { return 1; }
    QString capabilities() const override;

    const QList<std::shared_ptr<USBPowerMeterDriver>>& drivers() const { return m_drivers; }

    // Available as soon as one driver, asked in list order, says its meter is connected.
    ProviderAvailability availability() override;
    // One reading per channel of every connected meter; a driver whose
    // channels() fails makes the whole run fail with that error.
    QList<DeviceReading> readings() override;

    static DeviceReading reading(const USBPowerMeterDriver& driver, const MeterChannel& channel, Timestamp time);

private:
    QList<std::shared_ptr<USBPowerMeterDriver>> m_drivers;
    const Clock& m_clock;
    // Drivers are asked one after another, never concurrently, even when two
    // runs of the provider overlap.
    QMutex m_driverAccess;
};
