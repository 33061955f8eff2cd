#include "Platform/PowerSupplyClass.h"

#include "Platform/SysfsAttribute.h"

#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <sys/stat.h>

namespace PowerSupplyClass {

namespace {

bool isDirectory(const QString& path)
{
    struct stat status {};
    // stat() follows the class folder's symlinks; a dangling one fails here.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

QList<PowerSupplyNode> nodes(const QString& sysfsRoot)
{
    const QString classPath = sysfsRoot + QStringLiteral("/class/power_supply");
    QList<PowerSupplyNode> found;
    DIR* directory = ::opendir(QFile::encodeName(classPath).constData());
    if (!directory)
        return found;
    QStringList names;
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(directory);
    std::sort(names.begin(), names.end());

    for (const QString& name : std::as_const(names)) {
        PowerSupplyNode node;
        node.name = name;
        node.path = classPath + QLatin1Char('/') + name;
        if (!isDirectory(node.path))
            continue;
        node.type = SysfsAttribute::text(node.path, u"type");
        node.scope = SysfsAttribute::text(node.path, u"scope");
        found.append(std::move(node));
    }
    return found;
}

bool isPresent(const PowerSupplyNode& node)
{
    const auto present = SysfsAttribute::unsignedInteger(node.path, u"present", 1);
    return present.value_or(1) != 0;
}

std::optional<bool> isOnline(const PowerSupplyNode& node)
{
    // 1 is a fixed supply, 2 a programmable one; both feed the computer.
    const auto online = SysfsAttribute::unsignedInteger(node.path, u"online", 16);
    if (!online)
        return std::nullopt;
    return *online > 0;
}

bool isSystemBattery(const PowerSupplyNode& node)
{
    return node.type == QStringLiteral("Battery") && (!node.scope || node.scope == QStringLiteral("System"));
}

bool isExternalSupply(const PowerSupplyNode& node)
{
    if (!node.type || node.type == QStringLiteral("Battery") || node.type == QStringLiteral("UPS"))
        return false;
    return node.scope != QStringLiteral("Device");
}

std::optional<PowerSupplyNode> systemBattery(const QList<PowerSupplyNode>& nodes)
{
    for (const auto& node : nodes) {
        if (isSystemBattery(node) && isPresent(node))
            return node;
    }
    return std::nullopt;
}

std::optional<bool> externalPowerConnected(const QList<PowerSupplyNode>& nodes)
{
    bool anyOffline = false;
    for (const auto& node : nodes) {
        if (!isExternalSupply(node))
            continue;
        const auto online = isOnline(node);
        if (online == true)
            return true;
        anyOffline = anyOffline || online == false;
    }
    if (anyOffline)
        return false;

    const auto battery = systemBattery(nodes);
    if (!battery)
        return std::nullopt;
    const auto status = SysfsAttribute::text(battery->path, u"status");
    if (status == QStringLiteral("Charging") || status == QStringLiteral("Full")
        || status == QStringLiteral("Not charging"))
        return true;
    if (status == QStringLiteral("Discharging"))
        return false;
    return std::nullopt;
}

} // namespace PowerSupplyClass
