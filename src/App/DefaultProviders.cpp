/*
 * Assembles the monitoring providers around one resolved sysfs root, so the battery source and the
 * device registry read the same tree.
 */
#include "App/DefaultProviders.h"

#include "Infrastructure/Providers/BluetoothAccessoryProvider.h"
#include "Infrastructure/Providers/ConnectedDeviceProvider.h"
#include "Infrastructure/Providers/ExternalUSBPowerMeterProvider.h"
#include "Infrastructure/Providers/MacBatteryProvider.h"
#include "Infrastructure/System/SystemInfo.h"
#include "Platform/SysfsPowerSources.h"
#include "Platform/SysfsRegistryBackend.h"

MonitoringService::Providers defaultProviders(const std::optional<QString>& sysfsRoot)
{
    const QString root = sysfsRoot.value_or(SysfsRegistryBackend::defaultRoot());
    // One backend object is handed to both the connected-device and the Bluetooth provider; the
    // external meter provider takes neither root nor registry.
    auto registry = std::make_shared<SysfsRegistryBackend>(root);
    return {
        std::make_shared<MacBatteryProvider>(SystemInfo::computerName(), std::make_shared<SysfsPowerSources>(root)),
        std::make_shared<ConnectedDeviceProvider>(registry),
        std::make_shared<BluetoothAccessoryProvider>(registry),
        std::make_shared<ExternalUSBPowerMeterProvider>(),
    };
}
