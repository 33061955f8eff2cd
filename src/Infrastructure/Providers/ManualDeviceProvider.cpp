/*
 * Turns the list of hand-entered devices into readings. update() swaps in a whole new list and
 * readings() copies the current one, both under the same mutex; reading() then maps one entry to
 * one reading without touching shared state. Figures an entry does not carry are marked
 * unavailable.
 */
#include "Infrastructure/Providers/ManualDeviceProvider.h"

#include "Infrastructure/Providers/NoSource.h"

#include <QMutexLocker>

QString ManualDeviceProvider::displayName() const { return QStringLiteral("Datos manuales"); }

QString ManualDeviceProvider::capabilities() const
{
    return QStringLiteral(
        "Nivel de batería y características introducidas por el usuario (power banks, Apple Watch…).");
}

QList<DeviceReading> ManualDeviceProvider::readings()
{
    QList<ManualEntry> entries;
    {
        // The lock covers only the copy of the list, so update() never waits while the readings
        // are being built.
        QMutexLocker lock(&m_mutex);
        entries = m_entries;
    }
    QList<DeviceReading> result;
    result.reserve(entries.size());
    for (const auto& entry : entries)
        result.append(reading(entry));
    return result;
}

void ManualDeviceProvider::update(QList<ManualEntry> entries)
{
    QMutexLocker lock(&m_mutex);
    m_entries = std::move(entries);
}

DeviceReading ManualDeviceProvider::reading(const ManualEntry& entry)
{
    DeviceReading reading;
    reading.providerID = providerID;
    reading.deviceKey = entry.deviceKey;
    reading.name = entry.name;
    reading.category = entry.category;
    reading.manufacturer = entry.manufacturer;
    reading.model = entry.model;
    // An entry never given a level has no time; the distant past reads as "never".
    reading.timestamp = entry.updatedAt.value_or(distantPast);
    // The test is for presence, not for a non-zero number: a typed 0 becomes a manual level of 0,
    // and only a missing level becomes unavailable.
    reading.batteryLevel = entry.batteryLevel ? SourcedValue::make(*entry.batteryLevel, DataSource::manual,
                                                                   QStringLiteral("Introducido por el usuario"))
                                              : SourcedValue::unavailable(QStringLiteral("Sin dato introducido"));
    reading.chargingState = ChargingState::unknown;
    reading.inputPower = SourcedValue::unavailable(QStringLiteral("Sin medición: dato manual"));
    NoSource::markElectricalFiguresUnsourced(reading);
    reading.note = QStringLiteral("Datos introducidos manualmente.");
    return reading;
}
