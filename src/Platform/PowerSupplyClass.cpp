/*
 * Reads the power supply nodes under a sysfs root and answers questions about batteries and
 * external power from them. nodes() lists the class folder, and for each entry readNode takes the
 * type and scope, picks the attributes worth reading for that kind and stores their bytes. The
 * functions after it work only on those stored values, so answers drawn from one list agree with
 * each other. A node records which attributes were read, and asking for another one trips an
 * assertion.
 */
#include "Platform/PowerSupplyClass.h"

#include "Platform/FileDescriptor.h"
#include "Platform/SysfsAttribute.h"

#include <QFile>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

using Attribute = PowerSupplyAttribute;

namespace {

// Indexed by the numeric value of PowerSupplyAttribute, so the names must stay in the enum's
// order; a swapped pair would silently read the wrong file.
constexpr std::array<const char*, powerSupplyAttributeCount> fileNames{
    "present",
    "online",
    "status",
    "health",
    "capacity",
    "manufacturer",
    "model_name",
    "voltage_now",
    "voltage_min_design",
    "voltage_max",
    "current_now",
    "current_avg",
    "current_max",
    "power_now",
    "charge_full",
    "charge_now",
    "charge_full_design",
    "energy_full",
    "energy_now",
    "energy_full_design",
    "temp",
    "cycle_count",
    "time_to_full_avg",
    "time_to_full_now",
    "time_to_empty_avg",
    "time_to_empty_now",
};

// What each kind of node is read for. Only these files are opened: some
// drivers ask the battery's controller over a slow bus for every read.
constexpr std::initializer_list<Attribute> systemBatteryAttributes{
    Attribute::present,        Attribute::status,           Attribute::health,           Attribute::capacity,
    Attribute::voltageNow,     Attribute::voltageMinDesign, Attribute::currentNow,       Attribute::currentAvg,
    Attribute::powerNow,       Attribute::chargeFull,       Attribute::chargeNow,        Attribute::chargeFullDesign,
    Attribute::energyFull,     Attribute::energyNow,        Attribute::energyFullDesign, Attribute::temp,
    Attribute::cycleCount,     Attribute::timeToFullAvg,    Attribute::timeToFullNow,    Attribute::timeToEmptyAvg,
    Attribute::timeToEmptyNow,
};
constexpr std::initializer_list<Attribute> externalSupplyAttributes{
    Attribute::present,    Attribute::online,    Attribute::voltageMax,
    Attribute::currentMax, Attribute::modelName, Attribute::manufacturer,
};
constexpr std::initializer_list<Attribute> accessoryBatteryAttributes{
    Attribute::present,
    Attribute::capacity,
    Attribute::status,
    Attribute::manufacturer,
};
// Each of the lists holds present, which lets isPresent be asked of a node of any kind.
constexpr std::initializer_list<Attribute> otherAttributes{Attribute::present};

bool isDirectory(const QString& path)
{
    struct stat status {};
    // stat() follows the class folder's symlinks; a dangling one fails here.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

// Needs the node's type and scope already set. The three tests exclude one another, so their order
// does not matter; a UPS, an untyped node or a battery with some other scope gets only the last
// list.
std::initializer_list<Attribute> attributesFor(const PowerSupplyNode& node)
{
    if (PowerSupplyClass::isSystemBattery(node))
        return systemBatteryAttributes;
    if (PowerSupplyClass::isExternalSupply(node))
        return externalSupplyAttributes;
    if (PowerSupplyClass::isAccessoryBattery(node))
        return accessoryBatteryAttributes;
    return otherAttributes;
}

std::optional<QString> textAt(int directory, const char* name)
{
    const auto bytes = SysfsAttribute::readTrimmedAt(directory, name);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

// Closes the node's directory whatever way the read ends.
// The node at `path` with its type, scope and the attributes of its kind;
// absent when `path` is no directory (a dangling link or a stray file).
std::optional<PowerSupplyNode> readNode(const QString& name, const QString& path)
{
    // Files are opened relative to the node's folder, which spares the
    // kernel a walk down the whole path for each of them.
    const FileDescriptor directory(::open(QFile::encodeName(path).constData(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!directory)
        return std::nullopt;
    PowerSupplyNode node;
    node.name = name;
    node.path = path;
    // Type and scope come first because attributesFor chooses the remaining files by them.
    node.type = textAt(directory.get(), "type");
    node.scope = textAt(directory.get(), "scope");
    for (const Attribute which : attributesFor(node))
        node.setAttribute(which, SysfsAttribute::readTrimmedAt(directory.get(), fileNames[std::size_t(which)]));
    // A node removed while it was read leaves its later files missing;
    // looking it up by path after the last read catches that.
    node.vanished = !isDirectory(path);
    return node;
}

}  // namespace

std::optional<QByteArray> PowerSupplyNode::attribute(PowerSupplyAttribute which) const
{
    const auto index = std::size_t(which);
    // Tells a file that was missing, which gives an absent value, from one this kind of node is
    // never read for, which is a mistake in the caller. A new use of an attribute therefore needs
    // it added to that kind's list above.
    Q_ASSERT_X(m_read.test(index), "PowerSupplyNode::attribute", "attribute not read for this kind of node");
    return m_attributes[index];
}

std::optional<QString> PowerSupplyNode::text(PowerSupplyAttribute which) const
{
    const auto bytes = attribute(which);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

std::optional<qint64> PowerSupplyNode::integer(PowerSupplyAttribute which, qint64 minimum, qint64 maximum) const
{
    const auto bytes = attribute(which);
    if (!bytes)
        return std::nullopt;
    return SysfsAttribute::parseInteger(*bytes, minimum, maximum);
}

void PowerSupplyNode::setAttribute(PowerSupplyAttribute which, std::optional<QByteArray> value)
{
    const auto index = std::size_t(which);
    m_attributes[index] = std::move(value);
    // Set even when the value is absent: the bit means the read was tried, not that it succeeded.
    m_read.set(index);
}

namespace PowerSupplyClass {

QList<PowerSupplyNode> nodes(const QString& sysfsRoot)
{
    const QString classPath = sysfsRoot + QStringLiteral("/class/power_supply");
    QList<PowerSupplyNode> found;
    DIR* directory = ::opendir(QFile::encodeName(classPath).constData());
    // A system without this class folder gives an empty list, the same as one with no supplies.
    if (!directory)
        return found;
    QStringList names;
    while (const dirent* entry = ::readdir(directory)) {
        if (entry->d_name[0] == '.')
            continue;
        names.append(QFile::decodeName(entry->d_name));
    }
    ::closedir(directory);
    // readdir promises no order. Sorting keeps the list stable between runs, and so the battery
    // that systemBattery picks: BAT0 comes before BAT1.
    std::sort(names.begin(), names.end());

    for (const QString& name : std::as_const(names)) {
        // Only entries that cannot be opened as folders are left out; a node that went away during
        // the read stays in the list with vanished set.
        if (auto node = readNode(name, classPath + QLatin1Char('/') + name))
            found.append(std::move(*node));
    }
    return found;
}

bool isPresent(const PowerSupplyNode& node)
{
    const auto present = node.integer(Attribute::present, 0, 1);
    // With no usable value the node counts as present; only an explicit 0 makes it absent.
    return present.value_or(1) != 0;
}

std::optional<bool> isOnline(const PowerSupplyNode& node)
{
    // 1 is a fixed supply, 2 a programmable one; both feed the computer.
    const auto online = node.integer(Attribute::online, 0, 16);
    if (!online)
        return std::nullopt;
    return *online > 0;
}

bool isSystemBattery(const PowerSupplyNode& node)
{
    // An absent type equals no text, so an untyped node is not a battery. A battery without a
    // scope counts as the system's own.
    return node.type == QStringLiteral("Battery") && (!node.scope || node.scope == QStringLiteral("System"));
}

bool isExternalSupply(const PowerSupplyNode& node)
{
    if (!node.type || node.type == QStringLiteral("Battery") || node.type == QStringLiteral("UPS"))
        return false;
    // An absent scope differs from "Device", so a supply that states none still counts as
    // external.
    return node.scope != QStringLiteral("Device");
}

bool isAccessoryBattery(const PowerSupplyNode& node)
{
    return node.type == QStringLiteral("Battery") && node.scope == QStringLiteral("Device");
}

// Returns a copy of the first match in list order; further system batteries are not looked at.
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
    // Separates supplies that say they are offline from those that give no answer. One offline and
    // one silent supply give false, while silent ones alone leave the question to the battery.
    bool anyOffline = false;
    for (const auto& node : nodes) {
        if (!isExternalSupply(node))
            continue;
        const auto online = isOnline(node);
        // The optional is compared as a whole, so an absent answer equals neither true nor false.
        // One online supply settles the matter.
        if (online == true)
            return true;
        anyOffline = anyOffline || online == false;
    }
    if (anyOffline)
        return false;

    // Reached only when no external supply gave an answer; the battery's own status then serves as
    // indirect evidence.
    const auto battery = systemBattery(nodes);
    if (!battery)
        return std::nullopt;
    const auto status = battery->text(Attribute::status);
    // "Full" and "Not charging" count as connected too, since a battery running the computer would
    // report "Discharging".
    if (status == QStringLiteral("Charging") || status == QStringLiteral("Full")
        || status == QStringLiteral("Not charging"))
        return true;
    if (status == QStringLiteral("Discharging"))
        return false;
    // Another status, or none, says nothing either way, so the answer stays absent rather than
    // false.
    return std::nullopt;
}

}  // namespace PowerSupplyClass
