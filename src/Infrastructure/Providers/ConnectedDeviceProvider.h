#pragma once

#include "Domain/Models/Clock.h"
#include "Domain/Models/MeasurementProvider.h"
#include "Domain/Models/ProviderId.h"
#include "Infrastructure/System/PropertyBag.h"
#include "Platform/RegistryBackend.h"

#include <memory>
#include <optional>

// Apple devices (iPhone, iPad, Apple Watch, iPod) connected by USB. It only
// detects them: the system publishes neither their battery nor the power
// they draw, and every reading says so.
class ConnectedDeviceProvider final : public MeasurementProvider {
public:
    static inline const QString& providerID = ProviderId::usbDevices;

    // Reads the sysfs registry by default.
    explicit ConnectedDeviceProvider(std::shared_ptr<const RegistryBackend> registry = nullptr,
                                     const Clock& clock = Clock::system());

    QString id() const override { return providerID; }
    QString displayName() const override;
    ProviderKind kind() const override { return ProviderKind::usb; }
    double minimumInterval() const override { return 15; }
    QString capabilities() const override;

    ProviderAvailability availability() override { return ProviderAvailability::available(); }
    // One reading per Apple device of a known kind, in registry order; never fails.
    QList<DeviceReading> readings() override;

    // One USB device's properties to a reading; absent for a device that is
    // not Apple's, has no product name or is of no known kind.
    static std::optional<DeviceReading> reading(const PropertyBag& properties, const QString& providerID,
                                                Timestamp date);
    // The kind of device a product name names, or absent.
    static std::optional<DeviceCategory> category(const QString& productName);

private:
    std::shared_ptr<const RegistryBackend> m_registry;
    const Clock& m_clock;
};
