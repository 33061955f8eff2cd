#pragma once

#include "Domain/Models/Clock.h"
#include "Domain/Models/MeasurementProvider.h"
#include "Domain/Models/ProviderId.h"
#include "Infrastructure/System/PropertyBag.h"
#include "Platform/RegistryBackend.h"

#include <QStringList>

#include <memory>
#include <optional>

// The battery level of HID accessories (keyboards, mice, trackpads) that
// publish it.
class BluetoothAccessoryProvider final : public MeasurementProvider {
public:
    static inline const QString& providerID = ProviderId::bluetoothHid;
    // Searched in this order; an accessory seen under both keeps the first.
    static inline const QStringList sourceClasses{QStringLiteral("AppleDeviceManagementHIDEventService"),
                                                  QStringLiteral("IOHIDDevice")};

    // Reads the sysfs registry by default.
    explicit BluetoothAccessoryProvider(std::shared_ptr<const RegistryBackend> registry = nullptr,
                                        const Clock& clock = Clock::system());

    QString id() const override { return providerID; }
    QString displayName() const override;
    ProviderKind kind() const override { return ProviderKind::bluetooth; }
    double minimumInterval() const override { return 60; }
    QString capabilities() const override;

    ProviderAvailability availability() override { return ProviderAvailability::available(); }
    // One reading per accessory with a numeric battery percentage, first
    // occurrence of a key (in any letter case) winning; never fails.
    QList<DeviceReading> readings() override;

    // One service's properties to a reading; absent without a numeric "BatteryPercent".
    static std::optional<DeviceReading> reading(const QString& className, const PropertyBag& properties,
                                                Timestamp date);
    // The fallback name of an accessory from its usages.
    static QString kindName(const PropertyBag& properties, bool apple);
    static std::optional<QString> symbolName(const PropertyBag& properties);

private:
    std::shared_ptr<const RegistryBackend> m_registry;
    const Clock& m_clock;
};
