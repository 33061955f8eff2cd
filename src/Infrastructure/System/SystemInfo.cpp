/*
 * Finds the computer's model, maker and name by trying sources in order and taking the first that
 * yields text. Model and maker come from firmware files, cleaned by firmwareText() and cached for
 * the process by modelIdentifier() and manufacturer(). The name is asked for on each call:
 * hostnamed first, then /etc/machine-info, then the plain host name. An empty text counts as
 * absent throughout, which is what lets the next source have its turn.
 */
#include "Infrastructure/System/SystemInfo.h"

#include "Platform/SysfsAttribute.h"
#include "Platform/SysfsRegistryBackend.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QFile>
#include <QStringList>
#include <QSysInfo>

namespace SystemInfo {

namespace {

// hostnamed is started on demand; a missing one must not hold up start-up.
constexpr int hostnamedTimeoutMs = 1000;

// A name the firmware gives, as one line of plain text: it is shown in
// labels and stored with the device.
std::optional<QString> firmwareText(const QString& path)
{
    auto bytes = SysfsAttribute::readTrimmed(path);
    if (!bytes)
        return std::nullopt;
    // Device-tree strings are NUL-terminated and may hold several entries.
    const qsizetype nul = bytes->indexOf('\0');
    if (nul >= 0)
        bytes->truncate(nul);
    QString text = QString::fromUtf8(*bytes);
    // simplified() folds white space but leaves other control characters, such as an escape, in
    // place. Made spaces first, they are folded with the rest.
    for (QChar& c : text) {
        if (c.category() == QChar::Other_Control)
            c = QLatin1Char(' ');
    }
    text = text.simplified();
    // With 128 as the limit, a high surrogate at index 127 has its other half at index 128, so the
    // cut moves back to 127.
    if (text.size() > maxFirmwareTextLength) {
        // Never end on half of a surrogate pair.
        const qsizetype cut = text.at(maxFirmwareTextLength - 1).isHighSurrogate() ? maxFirmwareTextLength - 1
                                                                                   : maxFirmwareTextLength;
        // The cut may fall right after a space between two words, so the end is trimmed again.
        text = text.left(cut).trimmed();
    }
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

std::optional<QString> nonEmpty(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

// Blocks the caller for up to hostnamedTimeoutMs. No bus, an error reply, a timeout and an empty
// name all read as absent, so computerName() moves on to the file.
std::optional<QString> prettyHostnameFromHostnamed()
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.hostname1"), QStringLiteral("/org/freedesktop/hostname1"),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    call << QStringLiteral("org.freedesktop.hostname1") << QStringLiteral("PrettyHostname");
    const QDBusMessage reply = bus.call(call, QDBus::Block, hostnamedTimeoutMs);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
        return std::nullopt;
    // Properties.Get wraps its result in a D-Bus variant, which has to be opened before the type
    // of the value inside can be checked.
    const QVariant value = reply.arguments().first().value<QDBusVariant>().variant();
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return nonEmpty(value.toString());
}

QString unquoted(QByteArrayView value)
{
    // The minimum of two characters keeps a lone quote from counting as both the opening and the
    // closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        const char quote = value.front();
        QByteArray text;
        // Walks the characters between the quotes. "a\"b" gives a"b: at the backslash the index
        // steps on and the quote after it is appended. The bound i + 2 stops that step from
        // landing on the closing quote, so a backslash just before it is kept as text.
        for (qsizetype i = 1; i + 1 < value.size(); ++i) {
            // Inside double quotes a backslash escapes the next character.
            if (quote == '"' && value[i] == '\\' && i + 2 < value.size())
                ++i;
            text.append(value[i]);
        }
        return QString::fromUtf8(text);
    }
    return QString::fromUtf8(value);
}

}  // namespace

std::optional<QString> readModelIdentifier(const QString& sysfsRoot, const QStringList& deviceTreeModelPaths)
{
    if (auto product = firmwareText(sysfsRoot + QStringLiteral("/class/dmi/id/product_name")))
        return product;
    for (const QString& path : deviceTreeModelPaths) {
        if (auto model = firmwareText(path))
            return model;
    }
    return std::nullopt;
}

std::optional<QString> modelIdentifier()
{
    // The lambda runs once, on the first call; later calls return the stored result without
    // touching the files, so a changed root has no effect by then.
    static const std::optional<QString> model = [] {
        const QString root = SysfsRegistryBackend::defaultRoot();
        return readModelIdentifier(root, {QStringLiteral("/proc/device-tree/model"),
                                          root + QStringLiteral("/firmware/devicetree/base/model")});
    }();
    return model;
}

std::optional<QString> readManufacturer(const QString& sysfsRoot)
{
    return firmwareText(sysfsRoot + QStringLiteral("/class/dmi/id/sys_vendor"));
}

std::optional<QString> manufacturer()
{
    static const std::optional<QString> vendor = readManufacturer(SysfsRegistryBackend::defaultRoot());
    return vendor;
}

std::optional<QString> prettyHostnameFromMachineInfo(QByteArrayView text)
{
    const QByteArrayView key("PRETTY_HOSTNAME=");
    std::optional<QString> found;
    // split() returns a list that lives until the loop ends, so the views into its elements stay
    // valid.
    for (QByteArrayView line : QByteArray(text.data(), text.size()).split('\n')) {
        line = line.trimmed();
        if (!line.startsWith(key))
            continue;
        // The last assignment wins, as when the file is sourced.
        found = nonEmpty(unquoted(line.sliced(key.size())));
    }
    // Because each assignment replaces the last, an empty one at the end discards an earlier name:
    // PRETTY_HOSTNAME=Desk followed by PRETTY_HOSTNAME= gives absent.
    return found;
}

std::optional<QString> computerName()
{
    if (auto pretty = prettyHostnameFromHostnamed())
        return pretty;
    QFile machineInfo(QStringLiteral("/etc/machine-info"));
    if (machineInfo.open(QIODevice::ReadOnly)) {
        // Reads at most 64 KiB, so an oversized file cannot fill memory; an assignment beyond that
        // point is not seen.
        if (auto pretty = prettyHostnameFromMachineInfo(machineInfo.read(64 * 1024)))
            return pretty;
    }
    // The last resort, reached also when machine-info exists but names no pretty host name.
    return nonEmpty(QSysInfo::machineHostName());
}

}  // namespace SystemInfo
