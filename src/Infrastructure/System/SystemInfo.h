#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace SystemInfo {

// The computer's model: the firmware's product name
// (<sysfs root>/class/dmi/id/product_name), else the device-tree model.
// Worked out once per process, thread-safe, and kept even when absent.
std::optional<QString> modelIdentifier();

// The reading behind modelIdentifier(), from the given places: the DMI
// product name under `sysfsRoot`, else the first readable of
// `deviceTreeModelPaths`, cleaned as readManufacturer() cleans; absent
// when every place is missing or empty.
std::optional<QString> readModelIdentifier(const QString& sysfsRoot, const QStringList& deviceTreeModelPaths);

// The computer's maker: the firmware's system vendor
// (<sysfs root>/class/dmi/id/sys_vendor). Worked out once per process,
// thread-safe, and kept even when absent.
std::optional<QString> manufacturer();

// The reading behind manufacturer(), under `sysfsRoot`: text up to its first
// NUL byte, control characters and runs of white space made one space,
// trimmed, at most maxFirmwareTextLength characters; absent when the file is
// missing or holds no text.
std::optional<QString> readManufacturer(const QString& sysfsRoot);

// Firmware strings are short; anything beyond this is not a name.
inline constexpr qsizetype maxFirmwareTextLength = 128;

// The computer's name as the user gave it: the pretty host name (hostnamed
// over the system bus, else PRETTY_HOSTNAME of /etc/machine-info), else the
// host name; absent when there is none. Asks afresh on every call.
std::optional<QString> computerName();

// PRETTY_HOSTNAME of a machine-info file's text (shell-style assignment,
// optionally quoted); absent when missing or empty.
std::optional<QString> prettyHostnameFromMachineInfo(QByteArrayView text);

}  // namespace SystemInfo
