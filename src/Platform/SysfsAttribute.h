#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

// Reading one attribute file of a sysfs node. Every failure reads as absent:
// a missing, unreadable or non-regular file, empty text, text that is not a
// plain number where a number is asked for, or a number outside the range the
// caller accepts. Nothing blocks on a missing file and nothing throws.
namespace SysfsAttribute {

// Numbers beyond this magnitude are never a real sysfs reading.
inline constexpr qint64 defaultMaximum = 1'000'000'000'000;

// The file's bytes with surrounding white space (and NUL padding) removed;
// at most one page is read. Absent when the result is empty.
std::optional<QByteArray> readTrimmed(const QString& filePath);
// The same for a file named relative to an open directory (openat()).
std::optional<QByteArray> readTrimmedAt(int directory, const char* name);

// `<nodePath>/<name>` as UTF-8 text.
std::optional<QString> text(const QString& nodePath, QStringView name);

// A whole decimal number in [minimum, maximum]; "12.5", "0x1f", "nan",
// "1e3", "+4" or out-of-range values are absent.
std::optional<qint64> integer(const QString& nodePath, QStringView name, qint64 minimum, qint64 maximum);
// A whole decimal number in [0, maximum]; negative values are absent.
std::optional<qint64> unsignedInteger(const QString& nodePath, QStringView name, qint64 maximum = defaultMaximum);
// A hexadecimal number without prefix ("05ac") in [0, maximum].
std::optional<qint64> hexadecimal(const QString& nodePath, QStringView name, qint64 maximum = defaultMaximum);

// The parsing behind integer() and hexadecimal(), on already trimmed text.
std::optional<qint64> parseInteger(QByteArrayView text, qint64 minimum, qint64 maximum, int base = 10);

}  // namespace SysfsAttribute
