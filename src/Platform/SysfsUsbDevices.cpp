#include "Platform/SysfsUsbDevices.h"

#include "Platform/SysfsAttribute.h"

#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace SysfsUsbDevices {

namespace {

constexpr qint64 maxUsbId = 0xFFFF;
constexpr qint64 maxBus = 0xFF;
constexpr qint64 maxPort = 0xF;
constexpr qsizetype maxDepth = 6;  // nibbles below the bus byte

bool isDirectory(const QString& path)
{
    struct stat status {};
    // Follows the symlinks the kernel puts in bus/usb/devices; a dangling one fails.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QStringList entryNames(const QString& folder)
{
    QStringList names;
    DIR* directory = ::opendir(QFile::encodeName(folder).constData());
    if (!directory)
        return names;
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] != '.')
            names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(directory);
    return names;
}

std::optional<qint64> decimal(QStringView text, qint64 maximum)
{
    return SysfsAttribute::parseInteger(text.toLatin1(), 0, maximum);
}

void insertText(PropertyTable& table, const QString& nodePath, QStringView attribute,
                std::initializer_list<QString> keys)
{
    const auto text = SysfsAttribute::text(nodePath, attribute);
    if (!text)
        return;
    for (const QString& key : keys)
        table.insert(key, *text);
}

std::optional<PropertyTable> table(const QString& nodePath, const Position& where)
{
    const auto vendor = SysfsAttribute::hexadecimal(nodePath, u"idVendor", maxUsbId);
    if (!vendor)
        return std::nullopt;
    PropertyTable table;
    table.insert(QStringLiteral("idVendor"), *vendor);
    if (const auto product = SysfsAttribute::hexadecimal(nodePath, u"idProduct", maxUsbId))
        table.insert(QStringLiteral("idProduct"), *product);
    insertText(table, nodePath, u"product", {QStringLiteral("USB Product Name"), QStringLiteral("kUSBProductString")});
    insertText(table, nodePath, u"manufacturer",
               {QStringLiteral("USB Vendor Name"), QStringLiteral("kUSBVendorString")});
    insertText(table, nodePath, u"serial",
               {QStringLiteral("USB Serial Number"), QStringLiteral("kUSBSerialNumberString")});
    if (const auto location = locationID(where))
        table.insert(QStringLiteral("locationID"), *location);
    return table;
}

}  // namespace

std::optional<Position> position(QStringView deviceName)
{
    const qsizetype dash = deviceName.indexOf(QLatin1Char('-'));
    if (dash <= 0 || deviceName.contains(QLatin1Char(':')))
        return std::nullopt;
    Position result;
    const auto bus = decimal(deviceName.left(dash), std::numeric_limits<int>::max());
    if (!bus)
        return std::nullopt;
    result.bus = *bus;
    for (const QStringView port : deviceName.mid(dash + 1).split(QLatin1Char('.'))) {
        const auto number = decimal(port, std::numeric_limits<int>::max());
        if (!number)
            return std::nullopt;
        result.ports.append(*number);
    }
    return result;
}

std::optional<qint64> locationID(const Position& position)
{
    if (position.bus > maxBus || position.ports.isEmpty() || position.ports.size() > maxDepth)
        return std::nullopt;
    qint64 location = position.bus << 24;
    int shift = 20;
    for (const qint64 port : position.ports) {
        if (port > maxPort)
            return std::nullopt;
        location |= port << shift;
        shift -= 4;
    }
    return location;
}

QList<std::optional<PropertyTable>> services(const QString& sysfsRoot)
{
    const QString folder = sysfsRoot + QStringLiteral("/bus/usb/devices");
    struct Device {
        QString path;
        Position where;
    };
    QList<Device> devices;
    for (const QString& name : entryNames(folder)) {
        if (const auto where = position(name))
            devices.append({folder + QLatin1Char('/') + name, *where});
    }
    std::sort(devices.begin(), devices.end(), [](const Device& a, const Device& b) {
        return std::tie(a.where.bus, a.where.ports) < std::tie(b.where.bus, b.where.ports);
    });

    QList<std::optional<PropertyTable>> result;
    result.reserve(devices.size());
    for (const Device& device : std::as_const(devices)) {
        if (!isDirectory(device.path))
            continue;
        auto entry = table(device.path, device.where);
        // Unplugged while it was read: gone, not unreadable.
        if (!entry && !isDirectory(device.path))
            continue;
        result.append(std::move(entry));
    }
    return result;
}

}  // namespace SysfsUsbDevices
