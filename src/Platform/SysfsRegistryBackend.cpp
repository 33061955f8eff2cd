#include "Platform/SysfsRegistryBackend.h"

#include "Platform/SysfsHidBatteries.h"
#include "Platform/SysfsSmartBattery.h"
#include "Platform/SysfsUsbDevices.h"

#include <QtGlobal>

#include <array>
#include <utility>

namespace {

using ServiceReader = QList<std::optional<PropertyTable>> (*)(const QString& sysfsRoot);

// Every service class the registry knows, with the reader that builds its
// tables from sysfs.
constexpr std::array<std::pair<QStringView, ServiceReader>, 4> serviceReaders{{
    {u"AppleSmartBattery", &SysfsSmartBattery::services},
    {u"IOUSBHostDevice", &SysfsUsbDevices::services},
    {u"AppleDeviceManagementHIDEventService", &SysfsHidBatteries::bluetoothServices},
    {u"IOHIDDevice", &SysfsHidBatteries::otherServices},
}};

}  // namespace

SysfsRegistryBackend::SysfsRegistryBackend() : m_root(defaultRoot()) {}

SysfsRegistryBackend::SysfsRegistryBackend(QString sysfsRoot) : m_root(std::move(sysfsRoot)) {}

QString SysfsRegistryBackend::defaultRoot()
{
    const QString root = qEnvironmentVariable("OHMCREST_SYSFS_ROOT");
    return root.isEmpty() ? QStringLiteral("/sys") : root;
}

std::optional<QList<std::optional<PropertyTable>>> SysfsRegistryBackend::services(const QString& className) const
{
    for (const auto& [name, reader] : serviceReaders) {
        if (name == className)
            return reader(m_root);
    }
    return QList<std::optional<PropertyTable>>{};
}
