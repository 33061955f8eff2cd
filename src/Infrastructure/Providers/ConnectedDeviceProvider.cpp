/*
 * Lists the Apple devices found among the USB devices in the registry, without measuring them.
 * Each property table passes through a chain of filters, namely vendor, product name and known
 * kind, and what survives becomes a reading whose battery and input power are marked unavailable
 * with a reason. The kind is judged from the product name alone.
 */
#include "Infrastructure/Providers/ConnectedDeviceProvider.h"

#include "Domain/Models/DeviceKey.h"
#include "Infrastructure/Providers/NoSource.h"
#include "Infrastructure/Providers/VendorID.h"
#include "Infrastructure/System/IORegistry.h"
#include "Platform/SysfsRegistryBackend.h"

// The clock is kept by reference, so it must outlive the provider.
ConnectedDeviceProvider::ConnectedDeviceProvider(std::shared_ptr<const RegistryBackend> registry, const Clock& clock)
    : m_registry(registry ? std::move(registry) : std::make_shared<SysfsRegistryBackend>()), m_clock(clock)
{}

QString ConnectedDeviceProvider::displayName() const { return QStringLiteral("Dispositivos Apple por USB"); }

QString ConnectedDeviceProvider::capabilities() const
{
    return QStringLiteral("Detecta iPhone, iPad y otros dispositivos Apple conectados por USB al Mac. "
                          "No expone batería ni potencia (limitación de macOS).");
}

QList<DeviceReading> ConnectedDeviceProvider::readings()
{
    const Timestamp now = m_clock.now();
    QList<DeviceReading> result;
    for (const auto& table : IORegistry::propertiesOfAll(*m_registry, QStringLiteral("IOUSBHostDevice"))) {
        // The class name is needed here: the variable being declared is also called reading and
        // would hide the method in its own initializer.
        if (auto reading = ConnectedDeviceProvider::reading(PropertyBag(table), providerID, now))
            result.append(std::move(*reading));
    }
    return result;
}

std::optional<DeviceReading> ConnectedDeviceProvider::reading(const PropertyBag& properties, const QString& providerID,
                                                              Timestamp date)
{
    // A missing vendor ID compares unequal too, so such a device is skipped.
    if (properties.intValue(QStringLiteral("idVendor")) != VendorID::apple)
        return std::nullopt;
    // The second property is consulted only when the first is absent.
    auto name = properties.string(QStringLiteral("USB Product Name"));
    if (!name)
        name = properties.string(QStringLiteral("kUSBProductString"));
    if (!name)
        return std::nullopt;
    const auto kind = category(*name);
    if (!kind)
        return std::nullopt;

    // A location id outside the unsigned range is no location id.
    std::optional<quint64> location;
    // The number is signed, and casting -1 would give a huge but plausible-looking id, so
    // negatives are left out. Zero is kept.
    if (const auto number = properties.intValue(QStringLiteral("locationID")); number && *number >= 0)
        location = quint64(*number);

    DeviceReading reading;
    reading.providerID = providerID;
    reading.deviceKey = DeviceKey::usb(properties.string(QStringLiteral("USB Serial Number")),
                                       properties.string(QStringLiteral("kUSBSerialNumberString")), location);
    reading.name = *name;
    reading.category = *kind;
    reading.manufacturer = QStringLiteral("Apple");
    reading.model = *name;
    reading.timestamp = date;
    reading.chargingState = ChargingState::unknown;
    reading.batteryLevel = SourcedValue::unavailable(QStringLiteral("macOS no expone la batería de ") + *name
                                                     + QStringLiteral(" mediante API pública"));
    reading.inputPower = SourcedValue::unavailable(QStringLiteral("macOS no mide la potencia suministrada por USB"));
    NoSource::markElectricalFiguresUnsourced(reading);
    reading.note = QStringLiteral("Conectado por USB al Mac. Para batería y consumo hará falta la app complementaria "
                                  "de iOS o un medidor USB-C externo.");
    return reading;
}

// Matches substrings in any letter case, and the first match wins: "Apple Watch" gives smartwatch.
// An iPod is a known device in the category other, whereas "Magic Keyboard" gives no category and
// so no reading.
std::optional<DeviceCategory> ConnectedDeviceProvider::category(const QString& productName)
{
    const QString lower = productName.toLower();
    if (lower.contains(QStringLiteral("iphone")))
        return DeviceCategory::smartphone;
    if (lower.contains(QStringLiteral("ipad")))
        return DeviceCategory::tablet;
    if (lower.contains(QStringLiteral("watch")))
        return DeviceCategory::smartwatch;
    if (lower.contains(QStringLiteral("ipod")))
        return DeviceCategory::other;
    return std::nullopt;
}
