#pragma once

#include <QString>
#include <QUuid>

#include <optional>

// The formats of the key that ties a device's readings, its registration,
// its samples and its alerts together.
namespace DeviceKey {

inline const QString macInternal = QStringLiteral("mac.internal");

// "usb." + serial, else the other serial property, else the location id in
// lower-case hexadecimal ("0" when that is missing too).
QString usb(const std::optional<QString>& serialNumber, const std::optional<QString>& serialNumberString,
            std::optional<quint64> locationID);
// "bt." + address, else serial number, else name.
QString bluetooth(const std::optional<QString>& address, const std::optional<QString>& serialNumber,
                  const QString& name);
QString meter(const QString& driverID, const QString& channelID);
QString manual(const QUuid& recordID);

// Canonical upper-case UUID text, without braces.
QString uuidText(const QUuid& id);

}  // namespace DeviceKey
