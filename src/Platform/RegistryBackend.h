#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

// A property table of one hardware service, with the key names and units the
// providers decode: numbers (qint64 or double), bool, QString, nested
// QVariantMap, QVariantList and QByteArray.
using PropertyTable = QVariantMap;

// Finds hardware services by class name ("AppleSmartBattery",
// "IOUSBHostDevice", "AppleDeviceManagementHIDEventService", "IOHIDDevice").
// Stateless from the caller's view and safe to call from any thread.
class RegistryBackend {
public:
    virtual ~RegistryBackend() = default;

    // One entry per matching service in enumeration order; an entry that
    // could not be read is absent. The whole result is absent when the query
    // itself failed.
    virtual std::optional<QList<std::optional<PropertyTable>>> services(const QString& className) const = 0;
};
