/*
 * Turns the registry entries of HID accessories that carry a numeric battery percentage into
 * device readings. A run takes one timestamp, walks the source classes in order, maps each
 * property table to a reading and drops a reading whose key an earlier one already used. The name
 * is the published product name or, failing that, one derived from the HID usages, which also
 * choose the symbol. Nothing is remembered between runs.
 */
#include "Infrastructure/Providers/BluetoothAccessoryProvider.h"

#include "Domain/Models/DeviceKey.h"
#include "Infrastructure/Providers/NoSource.h"
#include "Infrastructure/Providers/VendorID.h"
#include "Infrastructure/System/IORegistry.h"
#include "Platform/SysfsRegistryBackend.h"

#include <QSet>

namespace {

// A usage has meaning only within its page: 2 and 6 stand for mouse and keyboard on page 1, so the
// page is tested before the usage.
constexpr qint64 genericDesktopPage = 1;
constexpr qint64 digitizerPage = 13;
constexpr qint64 mouseUsage = 2;
constexpr qint64 keyboardUsage = 6;
constexpr qint64 chargingFlag = 2;

std::optional<qint64> usagePage(const PropertyBag& properties)
{
    return properties.intValue(QStringLiteral("PrimaryUsagePage"));
}

std::optional<qint64> usage(const PropertyBag& properties)
{
    return properties.intValue(QStringLiteral("PrimaryUsage"));
}

}  // namespace

// The null test runs before the move, so the pointer is still intact when it is checked. The clock
// is held by reference and must outlive the provider.
BluetoothAccessoryProvider::BluetoothAccessoryProvider(std::shared_ptr<const RegistryBackend> registry,
                                                       const Clock& clock)
    : m_registry(registry ? std::move(registry) : std::make_shared<SysfsRegistryBackend>()), m_clock(clock)
{}

QString BluetoothAccessoryProvider::displayName() const { return QStringLiteral("Accesorios Bluetooth"); }

QString BluetoothAccessoryProvider::capabilities() const
{
    return QStringLiteral("Nivel de batería de accesorios HID de Apple (teclado, ratón, trackpad). "
                          "AirPods y Apple Watch no publican batería por esta vía.");
}

QList<DeviceReading> BluetoothAccessoryProvider::readings()
{
    // Read once, so that all readings of a run carry the same timestamp.
    const Timestamp now = m_clock.now();
    QList<DeviceReading> result;
    QSet<QString> seenKeys;
    for (const QString& className : sourceClasses) {
        for (const auto& table : IORegistry::propertiesOfAll(*m_registry, className)) {
            auto found = reading(className, PropertyBag(table), now);
            if (!found)
                continue;
            // Lower case serves the comparison only; the reading keeps its key as built.
            const QString key = found->deviceKey.toLower();
            if (seenKeys.contains(key))
                continue;
            seenKeys.insert(key);
            result.append(std::move(*found));
        }
    }
    return result;
}

std::optional<DeviceReading> BluetoothAccessoryProvider::reading(const QString& className,
                                                                 const PropertyBag& properties, Timestamp date)
{
    const auto percent = properties.intValue(QStringLiteral("BatteryPercent"));
    if (!percent)
        return std::nullopt;
    const auto manufacturer = properties.string(QStringLiteral("Manufacturer"));
    // Either sign is enough. An absent property compares unequal, so an accessory with neither is
    // not taken for Apple's.
    const bool apple = manufacturer == QStringLiteral("Apple")
                       || properties.intValue(QStringLiteral("VendorID")) == VendorID::apple;
    const QString name = properties.string(QStringLiteral("Product")).value_or(kindName(properties, apple));

    DeviceReading reading;
    reading.providerID = providerID;
    // The name is one of the inputs to the key, so it must be settled first.
    reading.deviceKey = DeviceKey::bluetooth(properties.string(QStringLiteral("DeviceAddress")),
                                             properties.string(QStringLiteral("SerialNumber")), name);
    reading.name = name;
    reading.category = DeviceCategory::other;
    // A published manufacturer wins; the vendor ID alone fills in "Apple", and otherwise the field
    // stays absent.
    reading.manufacturer = manufacturer ? manufacturer
                                        : (apple ? std::optional(QStringLiteral("Apple")) : std::nullopt);
    reading.model = name;
    reading.timestamp = date;
    reading.batteryLevel = SourcedValue::make(double(*percent), DataSource::measured,
                                              QStringLiteral("IOKit · ") + className);
    const auto flags = properties.intValue(QStringLiteral("BatteryStatusFlags"));
    // The flag is a bit mask: flags of 3 give 3 & 2 = 2, charging, while 1 gives 0. A clear bit or
    // missing flags mean unknown, not discharging.
    reading.chargingState = flags && (*flags & chargingFlag) ? ChargingState::charging : ChargingState::unknown;
    reading.inputPower = SourcedValue::unavailable(QStringLiteral("El accesorio no informa de su consumo"));
    NoSource::markElectricalFiguresUnsourced(reading);
    reading.symbolName = symbolName(properties);
    return reading;
}

// Page 1 with usage 6 gives "Teclado Apple" for an Apple accessory and "Teclado" for another. The
// generic name at the end never takes the suffix.
QString BluetoothAccessoryProvider::kindName(const PropertyBag& properties, bool apple)
{
    const QString suffix = apple ? QStringLiteral(" Apple") : QString();
    const auto page = usagePage(properties);
    if (page == digitizerPage)
        return QStringLiteral("Trackpad") + suffix;
    if (page == genericDesktopPage) {
        const auto kind = usage(properties);
        if (kind == mouseUsage)
            return QStringLiteral("Ratón") + suffix;
        if (kind == keyboardUsage)
            return QStringLiteral("Teclado") + suffix;
    }
    return QStringLiteral("Accesorio Bluetooth");
}

// Follows the same page and usage decisions as kindName, so a new kind belongs in both. An
// unrecognised accessory gets no symbol.
std::optional<QString> BluetoothAccessoryProvider::symbolName(const PropertyBag& properties)
{
    const auto page = usagePage(properties);
    if (page == digitizerPage)
        return QStringLiteral("rectangle.and.hand.point.up.left");
    if (page == genericDesktopPage) {
        const auto kind = usage(properties);
        if (kind == mouseUsage)
            return QStringLiteral("magicmouse");
        if (kind == keyboardUsage)
            return QStringLiteral("keyboard");
    }
    return std::nullopt;
}
