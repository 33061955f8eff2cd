/*
 * Turns the kernel's accessory battery nodes into property tables keyed like the registry's
 * services. One walk over the power_supply listing serves both public service lists: it keeps the
 * accessory batteries, reads each one's HID parent uevent, and drops those on the wrong side of
 * the Bluetooth test. What passes goes with its parsed parent to the table builder, which adds the
 * node's own attributes and the usage found in the parent's report descriptor. Because the two
 * lists use the same test with opposite answers, they split the accessories between them.
 */
#include "Platform/SysfsHidBatteries.h"

#include "Platform/SysfsAttribute.h"

#include <QFile>
#include <QRegularExpression>

#include <sys/stat.h>

namespace SysfsHidBatteries {

namespace {

constexpr qint64 maxHidBus = 0xFFFF;
constexpr qint64 maxHidId = 0xFFFFFFFF;

// stat() follows symbolic links, so a node reached through a link counts as the directory it
// points to. Any stat() failure reads as false, which table() takes to mean that the node is gone.
bool isDirectory(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

QString parentPath(const PowerSupplyNode& node) { return node.path + QStringLiteral("/device"); }

// An unreadable uevent gives an empty HidParent, not a failure, so the battery is still listed
// with what its own node tells.
HidParent parent(const PowerSupplyNode& node)
{
    const auto uevent = SysfsAttribute::readTrimmed(parentPath(node) + QStringLiteral("/uevent"));
    return uevent ? parseUevent(*uevent) : HidParent{};
}

// A parent without a parsed HID_ID counts as not Bluetooth, so its battery appears in
// otherServices().
bool onBluetooth(const HidParent& parent) { return parent.identity && parent.identity->bus == bluetoothBus; }

// An empty value such as "HID_UNIQ=" becomes absent here. That lets table() fall back to the
// address in the node name, where an empty string would have been inserted as the address.
std::optional<QString> nonEmpty(QByteArrayView value)
{
    const QString text = QString::fromUtf8(value).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

QList<std::optional<PropertyTable>> services(const QString& sysfsRoot, bool bluetooth)
{
    QList<std::optional<PropertyTable>> result;
    for (const auto& node : PowerSupplyClass::nodes(sysfsRoot)) {
        if (!PowerSupplyClass::isAccessoryBattery(node))
            continue;
        const HidParent hid = parent(node);
        if (onBluetooth(hid) != bluetooth)
            continue;
        // table() returns nothing for a vanished node, so each entry appended here holds a table
        // although the list's element type is optional.
        if (auto entry = table(node, hid))
            result.append(std::move(entry));
    }
    return result;
}

}  // namespace

// Works line by line and skips what it can't use. "HID_ID=0005:0000000A:00000010" gives bus 5,
// vendor 10 and product 16. If a key is repeated, a later HID_NAME or HID_UNIQ replaces the
// earlier one, while a malformed HID_ID leaves the identity already found.
HidParent parseUevent(QByteArrayView text)
{
    HidParent result;
    for (const QByteArray& line : text.toByteArray().split('\n')) {
        const qsizetype equals = line.indexOf('=');
        // The split is at the first '=', so a device name may itself contain that character.
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "HID_ID") {
            const QList<QByteArray> parts = value.split(':');
            if (parts.size() != 3)
                continue;
            const auto bus = SysfsAttribute::parseInteger(parts[0], 0, maxHidBus, 16);
            const auto vendor = SysfsAttribute::parseInteger(parts[1], 0, maxHidId, 16);
            const auto product = SysfsAttribute::parseInteger(parts[2], 0, maxHidId, 16);
            // The identity is set whole or not at all: one field that is malformed or above its
            // limit discards the other two.
            if (bus && vendor && product)
                result.identity = HidIdentity{*bus, *vendor, *product};
        } else if (key == "HID_NAME") {
            result.name = nonEmpty(value);
        } else if (key == "HID_UNIQ") {
            result.unique = nonEmpty(value);
        }
    }
    return result;
}

// Walks the items while remembering the latest page and usage, and answers at the first
// application collection. For the bytes 05 01 09 06 A1 01, the first item sets page 1, the second
// sets usage 6, and the third opens a collection of type 1, so the result is page 1, usage 6.
std::optional<Usage> primaryUsage(QByteArrayView descriptor)
{
    // Short items only: a prefix byte (size in bits 0-1, type in 2-3, tag in
    // 4-7) and 0, 1, 2 or 4 data bytes, little-endian. A long item (0xFE)
    // never carries usages, so it is skipped by its own length byte.
    constexpr qint64 none = -1;
    // Item data is unsigned, so -1 can't collide with a real value and a page or usage of 0 still
    // counts as set.
    qint64 page = none;
    qint64 usage = none;
    qsizetype at = 0;
    while (at < descriptor.size()) {
        const auto prefix = static_cast<quint8>(descriptor[at]);
        if (prefix == 0xFE) {
            if (at + 1 >= descriptor.size())
                return std::nullopt;
            // A long item is its prefix, a length byte and a tag byte, then the data, hence the 3.
            // A length running past the end just ends the loop with no result.
            at += 3 + static_cast<quint8>(descriptor[at + 1]);
            continue;
        }
        const int sizeCode = prefix & 0x03;
        const qsizetype size = sizeCode == 3 ? 4 : sizeCode;
        // An item cut off by the end of the descriptor stops the walk before its data bytes are
        // read.
        if (at + 1 + size > descriptor.size())
            return std::nullopt;
        quint32 data = 0;
        for (qsizetype i = 0; i < size; ++i)
            data |= quint32(static_cast<quint8>(descriptor[at + 1 + i])) << (8 * i);
        // Masking off the two size bits lets one case match an item in all its lengths.
        switch (prefix & 0xFC) {
        case 0x04:  // Usage Page (global)
            page = data;
            break;
        case 0x08:  // Usage (local); a four-byte usage carries its own page
            if (size == 4) {
                page = data >> 16;
                usage = data & 0xFFFF;
            } else {
                usage = data;
            }
            break;
        case 0xA0:  // Collection
            // Data 0x01 marks an application collection. Other kinds only clear the usage; the
            // page is global and stays in force for the items that follow.
            if (data == 0x01 && page != none && usage != none)
                return Usage{page, usage};
            usage = none;  // locals end with every main item
            break;
        case 0x80:  // Input
        case 0x90:  // Output
        case 0xB0:  // Feature
        case 0xC0:  // End Collection
            usage = none;
            break;
        default: break;
        }
        at += 1 + size;
    }
    return std::nullopt;
}

// The pattern is anchored to the whole name and takes ':' or '-' between the pairs. The address is
// returned as the node spells it, with case and separators unchanged.
std::optional<QString> addressFromNodeName(QStringView nodeName)
{
    static const QRegularExpression pattern(QStringLiteral("^hid-((?:[0-9A-Fa-f]{2}[:-]){5}[0-9A-Fa-f]{2})-battery$"));
    const auto match = pattern.match(nodeName.toString());
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

std::optional<PropertyTable> table(const PowerSupplyNode& node, const HidParent& hid)
{
    if (node.vanished)
        return std::nullopt;
    PropertyTable table;

    if (const auto percent = node.integer(PowerSupplyAttribute::capacity, 0, 100))
        table.insert(QStringLiteral("BatteryPercent"), *percent);
    // Any status other than "Charging", "Full" for example, gives 0; the key is missing only when
    // there is no status text.
    if (const auto status = node.text(PowerSupplyAttribute::status))
        table.insert(QStringLiteral("BatteryStatusFlags"), qint64(*status == QStringLiteral("Charging") ? 2 : 0));
    // The kernel names the maker of some accessories (HID++ devices, for one).
    if (const auto manufacturer = node.text(PowerSupplyAttribute::manufacturer))
        table.insert(QStringLiteral("Manufacturer"), *manufacturer);

    if (hid.name)
        table.insert(QStringLiteral("Product"), *hid.name);
    if (hid.identity) {
        table.insert(QStringLiteral("VendorID"), hid.identity->vendor);
        table.insert(QStringLiteral("ProductID"), hid.identity->product);
    }
    if (onBluetooth(hid)) {
        if (const auto address = hid.unique ? hid.unique : addressFromNodeName(node.name))
            table.insert(QStringLiteral("DeviceAddress"), *address);
    } else if (hid.unique) {
        table.insert(QStringLiteral("SerialNumber"), *hid.unique);
    }

    // The descriptor is binary, but it opens with a Usage Page item and ends
    // with End Collection, neither of them white space, so the trimmed read
    // returns it whole; one page holds the largest descriptor HID allows.
    if (const auto descriptor = SysfsAttribute::readTrimmed(parentPath(node) + QStringLiteral("/report_descriptor"))) {
        // The two usage keys appear together or not at all.
        if (const auto usage = primaryUsage(*descriptor)) {
            table.insert(QStringLiteral("PrimaryUsagePage"), usage->page);
            table.insert(QStringLiteral("PrimaryUsage"), usage->usage);
        }
    }

    // The parent is read after the listing; a node gone by now took it along.
    if (!isDirectory(node.path))
        return std::nullopt;
    return table;
}

QList<std::optional<PropertyTable>> bluetoothServices(const QString& sysfsRoot) { return services(sysfsRoot, true); }

QList<std::optional<PropertyTable>> otherServices(const QString& sysfsRoot) { return services(sysfsRoot, false); }

}  // namespace SysfsHidBatteries
