#pragma once

#include "Platform/PowerSupplyClass.h"
#include "Platform/RegistryBackend.h"

#include <QByteArrayView>
#include <QList>
#include <QString>

#include <optional>

// Accessory batteries: power_supply nodes of type "Battery" and scope
// "Device" (for instance "hid-<address>-battery"), described by their HID
// parent's uevent and report descriptor. Nodes whose parent is on the
// Bluetooth bus are the "AppleDeviceManagementHIDEventService" services; all
// others are "IOHIDDevice" services. Keys and units are the registry's:
// "BatteryPercent" (capacity, 0 to 100), "BatteryStatusFlags" (2 while
// charging, else 0), "Product", "VendorID", "ProductID", "DeviceAddress"
// (Bluetooth only: HID_UNIQ, else the address in the node name),
// "SerialNumber" (other buses: HID_UNIQ), "Manufacturer" (the node's
// `manufacturer`, where the kernel names the maker), and the first application
// collection's "PrimaryUsagePage" and "PrimaryUsage". An attribute that is
// missing or unreadable is left out; a node that vanished is not listed.
namespace SysfsHidBatteries {

QList<std::optional<PropertyTable>> bluetoothServices(const QString& sysfsRoot);
QList<std::optional<PropertyTable>> otherServices(const QString& sysfsRoot);

// HID_ID=<bus>:<vendor>:<product>, all hexadecimal.
struct HidIdentity {
    qint64 bus = 0;
    qint64 vendor = 0;
    qint64 product = 0;
    bool operator==(const HidIdentity&) const = default;
};
inline constexpr qint64 bluetoothBus = 0x0005;

// The fields of a HID device's uevent that describe it.
struct HidParent {
    std::optional<HidIdentity> identity;
    std::optional<QString> name;    // HID_NAME
    std::optional<QString> unique;  // HID_UNIQ: the Bluetooth address, or a USB serial number
    bool operator==(const HidParent&) const = default;
};
HidParent parseUevent(QByteArrayView text);

// The usage page and usage of the first application collection of a report
// descriptor; absent when the descriptor holds none before it ends.
struct Usage {
    qint64 page = 0;
    qint64 usage = 0;
    bool operator==(const Usage&) const = default;
};
std::optional<Usage> primaryUsage(QByteArrayView descriptor);

// "aa:bb:cc:dd:ee:ff" from a node named "hid-aa:bb:cc:dd:ee:ff-battery";
// absent when the name holds no Bluetooth-style address.
std::optional<QString> addressFromNodeName(QStringView nodeName);

// The table of one battery node with its parent's fields; absent when the
// node vanished.
std::optional<PropertyTable> table(const PowerSupplyNode& node, const HidParent& hid);

}  // namespace SysfsHidBatteries
