#pragma once

#include "Platform/RegistryBackend.h"

#include <QList>
#include <QString>

#include <optional>

// The "IOUSBHostDevice" services from <sysfs root>/bus/usb/devices: one per
// USB device (root hubs and interfaces left out), ordered by bus and port
// path. Keys and units are the registry's: "idVendor" and "idProduct" as
// numbers (the files hold hexadecimal text), the product, maker and serial
// texts under both of their names ("USB Product Name"/"kUSBProductString",
// "USB Vendor Name"/"kUSBVendorString", "USB Serial Number"/
// "kUSBSerialNumberString") and "locationID" built from the bus and the port
// path. An attribute that is missing or unreadable is left out; a device
// whose vendor cannot be read is an unreadable entry; a device that vanished
// before it was read is not listed.
namespace SysfsUsbDevices {

QList<std::optional<PropertyTable>> services(const QString& sysfsRoot);

// The bus and port path of a device name such as "3-1.4"; absent for root
// hubs ("usb3"), interfaces ("3-1.4:1.0") and anything malformed.
struct Position {
    qint64 bus = 0;
    QList<qint64> ports;
    bool operator==(const Position&) const = default;
};
std::optional<Position> position(QStringView deviceName);

// The location id as the registry writes it: the bus in the top byte, then
// one nibble per port level from the most significant down ("3-1.4" gives
// 0x03140000). Absent when the bus does not fit a byte, a port does not fit
// a nibble or the path is deeper than six levels.
std::optional<qint64> locationID(const Position& position);

}  // namespace SysfsUsbDevices
