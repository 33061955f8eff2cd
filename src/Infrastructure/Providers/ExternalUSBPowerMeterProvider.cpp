/*
 * Collects electrical figures from external meters through a list of drivers and turns each
 * channel of a connected meter into one reading. The availability check and the runs share one
 * mutex, which keeps calls into the drivers from overlapping. Converting a channel is a separate
 * static step that marks each figure as measured, calculated or without a source.
 */
#include "Infrastructure/Providers/ExternalUSBPowerMeterProvider.h"

#include "Domain/Models/DeviceKey.h"
#include "Infrastructure/Providers/NoSource.h"

#include <QMutexLocker>

ExternalUSBPowerMeterProvider::ExternalUSBPowerMeterProvider(QList<std::shared_ptr<USBPowerMeterDriver>> drivers,
                                                             const Clock& clock)
    : m_drivers(std::move(drivers)), m_clock(clock)
{}

QString ExternalUSBPowerMeterProvider::displayName() const { return QStringLiteral("Medidores USB-C PD externos"); }

QString ExternalUSBPowerMeterProvider::capabilities() const
{
    return QStringLiteral("Tensión, intensidad y potencia reales por puerto mediante medidores USB-C PD compatibles.");
}

ProviderAvailability ExternalUSBPowerMeterProvider::availability()
{
    // The list is not changed after construction, so it can be tested without the lock; the mutex
    // guards the calls into the drivers.
    if (m_drivers.isEmpty())
        return ProviderAvailability::unavailable(QStringLiteral("No hay medidores compatibles configurados"));
    QMutexLocker lock(&m_driverAccess);
    for (const auto& driver : m_drivers) {
        if (driver->isConnected())
            return ProviderAvailability::available();
    }
    return ProviderAvailability::unavailable(QStringLiteral("Ningún medidor conectado"));
}

QList<DeviceReading> ExternalUSBPowerMeterProvider::readings()
{
    // Taken before the lock, so a run that has to wait for another carries the time it started.
    const Timestamp now = m_clock.now();
    QList<DeviceReading> result;
    // Held for the whole walk, so a slow driver delays an overlapping run or availability check.
    // It is released on an exception as well.
    QMutexLocker lock(&m_driverAccess);
    for (const auto& driver : m_drivers) {
        // Asked again here, because a meter can be unplugged after the availability check.
        if (!driver->isConnected())
            continue;
        // A failure propagates: the run fails and the readings built so far are dropped.
        const QList<MeterChannel> channels = driver->channels();
        for (const auto& channel : channels)
            result.append(reading(*driver, channel, now));
    }
    return result;
}

DeviceReading ExternalUSBPowerMeterProvider::reading(const USBPowerMeterDriver& driver, const MeterChannel& channel,
                                                     Timestamp time)
{
    const QString meterOrigin = QStringLiteral("Medidor ") + driver.name();
    const SourcedValue noSource = NoSource::value();
    // An absent value becomes unavailable but still names the meter, unlike the battery figures
    // below, which a meter has no source for.
    const auto measured = [&](const std::optional<double>& value) {
        return value ? SourcedValue::make(*value, DataSource::measured, meterOrigin)
                     : SourcedValue::unavailable(meterOrigin);
    };

    DeviceReading reading;
    reading.providerID = providerID;
    reading.deviceKey = DeviceKey::meter(driver.id(), channel.id);
    reading.name = driver.name() + QStringLiteral(" · ") + channel.label;
    reading.category = DeviceCategory::other;
    reading.model = driver.name();
    reading.timestamp = time;
    reading.chargingState = ChargingState::unknown;
    reading.batteryLevel = noSource;
    reading.batteryVoltage = noSource;
    reading.batteryCurrent = noSource;
    reading.batteryPower = noSource;
    reading.inputVoltage = measured(channel.voltage);
    reading.inputCurrent = measured(channel.current);
    // The meter's own power is preferred, even a zero, since presence is tested and not the value.
    // Otherwise 20 V and 1.5 A give 30 W, marked as calculated; with either one missing there is
    // no figure.
    if (channel.power)
        reading.inputPower = SourcedValue::make(*channel.power, DataSource::measured, meterOrigin);
    else if (channel.voltage && channel.current)
        reading.inputPower = SourcedValue::make(*channel.voltage * *channel.current, DataSource::calculated,
                                                QStringLiteral("Tensión × intensidad del medidor"));
    else
        reading.inputPower = noSource;
    reading.temperature = measured(channel.temperature);
    return reading;
}
