/*
 * Checks how accessory batteries in a sysfs tree become property tables. The first tests take the
 * parsing steps alone: identity from a uevent, usage from a report descriptor, address from a node
 * name. The rest run SysfsRegistryBackend over fixture trees through servicesOf and compare whole
 * lists, so table order, extra keys and missing keys all matter. One tree answers under two class
 * names: Bluetooth accessories under one, the remaining accessory batteries under the other.
 */
#include "Platform/SysfsHidBatteries.h"

#include "Platform/SysfsRegistryBackend.h"

#include "Support/PropertyTablePrinter.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// A backend without an answer and one with no services both come out as an empty list, so tests
// using this cannot tell them apart.
QList<std::optional<PropertyTable>> servicesOf(const char* tree, const char* className)
{
    return SysfsRegistryBackend(fixtureRoot(tree))
        .services(QString::fromLatin1(className))
        .value_or(QList<std::optional<PropertyTable>>{});
}

// Takes ints because values such as 0xA1 would be narrowing errors in a braced list of signed
// char.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray result;
    for (int value : values)
        result.append(char(value));
    return result;
}

}  // namespace

TEST(SysfsHidBatteries, UeventGivesIdentityNameAndUniqueId)
{
    using namespace SysfsHidBatteries;
    // HID_ID holds bus, vendor and product in hexadecimal, so 0005 is bus 5, Bluetooth, and
    // 0000B023 is 0xb023. The expected value stands in parentheses because the macro would split
    // it at the commas inside its braces.
    EXPECT_EQ(
        parseUevent(
            "DRIVER=hid-generic\nHID_ID=0005:0000046D:0000B023\nHID_NAME=MX Master 3\nHID_UNIQ=d4:a3:3d:12:34:56\n"),
        (HidParent{HidIdentity{5, 0x46d, 0xb023}, QStringLiteral("MX Master 3"), QStringLiteral("d4:a3:3d:12:34:56")}));
    // Empty name and unique id become nullopt, not empty strings, while the identity stays usable.
    EXPECT_EQ(parseUevent("HID_ID=0003:000005AC:0000029C\nHID_NAME=\nHID_UNIQ=\n"),
              (HidParent{HidIdentity{3, 0x5ac, 0x29c}, std::nullopt, std::nullopt}));
    // The identity is all or nothing: one bad field discards the three. 1FFFFFFFF needs 33 bits
    // and so does not fit.
    for (const char* bad :
         {"HID_ID=0005:XYZ:1", "HID_ID=0005:1", "HID_ID=-005:1:1", "HID_ID=0005:1FFFFFFFF:1", "HID_ID=", "garbage", ""})
        EXPECT_EQ(parseUevent(bad).identity, std::nullopt) << bad;
}

TEST(SysfsHidBatteries, PrimaryUsageIsTheFirstApplicationCollection)
{
    using SysfsHidBatteries::Usage;
    const struct {
        const char* what;
        QByteArray descriptor;
        std::optional<Usage> usage;
    } cases[] = {
        {"mouse", bytes({0x05, 0x01, 0x09, 0x02, 0xA1, 0x01, 0x09, 0x01, 0xA1, 0x00, 0xC0, 0xC0}), Usage{1, 2}},
        {"keyboard", bytes({0x05, 0x01, 0x09, 0x06, 0xA1, 0x01, 0xC0}), Usage{1, 6}},
        {"touch pad", bytes({0x05, 0x0D, 0x09, 0x05, 0xA1, 0x01, 0xC0}), Usage{13, 5}},
        {"vendor page, two-byte items", bytes({0x06, 0x00, 0xFF, 0x0A, 0x01, 0x02, 0xA1, 0x01}), Usage{0xFF00, 0x0201}},
        {"four-byte usage carries its page", bytes({0x0B, 0x02, 0x00, 0x01, 0x00, 0xA1, 0x01}), Usage{1, 2}},
        {"physical collection first", bytes({0x05, 0x01, 0x09, 0x01, 0xA1, 0x00, 0xC0, 0x09, 0x06, 0xA1, 0x01}),
         Usage{1, 6}},
        {"long item skipped", bytes({0xFE, 0x02, 0x10, 0xAA, 0xBB, 0x05, 0x01, 0x09, 0x02, 0xA1, 0x01}), Usage{1, 2}},
        {"no usage before the collection", bytes({0x05, 0x01, 0xA1, 0x01}), std::nullopt},
        {"truncated item", bytes({0x05, 0x01, 0x09}), std::nullopt},
        {"truncated long item", bytes({0xFE}), std::nullopt},
        {"long item beyond the end", bytes({0xFE, 0xFF, 0x00}), std::nullopt},
        {"empty", QByteArray(), std::nullopt},
        {"noise", bytes({0xFF, 0x00, 0xA1}), std::nullopt},
    };
    // In the physical collection case, A1 00 uses up usage 1, but page 1 stays in force, so the
    // later 09 06 gives {1, 6}. The long item spans FE, a size of 2, a tag and two data bytes,
    // five in all, before normal items resume. Rows without a closing C0 still succeed, since the
    // answer is known once the collection opens.
    for (const auto& c : cases)
        EXPECT_EQ(SysfsHidBatteries::primaryUsage(c.descriptor), c.usage) << c.what;
}

TEST(SysfsHidBatteries, AddressComesFromTheNodeNameOnlyWhenItIsOne)
{
    // Colons and dashes both separate an address, and its spelling is returned as found, without
    // changing case.
    EXPECT_EQ(SysfsHidBatteries::addressFromNodeName(u"hid-d4:a3:3d:12:34:56-battery"),
              QStringLiteral("d4:a3:3d:12:34:56"));
    EXPECT_EQ(SysfsHidBatteries::addressFromNodeName(u"hid-D4-A3-3D-12-34-56-battery"),
              QStringLiteral("D4-A3-3D-12-34-56"));
    // An identity triple and a serial number sit in the same place in the name, so the form of the
    // text has to decide.
    EXPECT_EQ(SysfsHidBatteries::addressFromNodeName(u"hid-0003:05AC:024F.0003-battery"), std::nullopt);
    EXPECT_EQ(SysfsHidBatteries::addressFromNodeName(u"hid-F0T1234567890-battery"), std::nullopt);
    EXPECT_EQ(SysfsHidBatteries::addressFromNodeName(u"BAT0"), std::nullopt);
}

TEST(SysfsHidBatteries, BluetoothAccessoriesFromTheirHidParents)
{
    const auto services = servicesOf("devices-hid", "AppleDeviceManagementHIDEventService");
    // The second table has no Product key: a missing name leaves the key out instead of storing an
    // empty string. Its usage, page 13 and usage 5, is the touch pad pair from the descriptor
    // test.
    const QList<std::optional<PropertyTable>> expected{
        PropertyTable{
            {QStringLiteral("BatteryPercent"), qint64(64)},
            {QStringLiteral("BatteryStatusFlags"), qint64(0)},
            {QStringLiteral("Product"), QStringLiteral("MX Master 3")},
            {QStringLiteral("VendorID"), qint64(0x046d)},
            {QStringLiteral("ProductID"), qint64(0xb023)},
            {QStringLiteral("DeviceAddress"), QStringLiteral("d4:a3:3d:12:34:56")},
            {QStringLiteral("PrimaryUsagePage"), qint64(1)},
            {QStringLiteral("PrimaryUsage"), qint64(2)},
        },
        PropertyTable{
            {QStringLiteral("BatteryPercent"), qint64(100)},
            {QStringLiteral("BatteryStatusFlags"), qint64(2)},
            {QStringLiteral("VendorID"), qint64(0x05ac)},
            {QStringLiteral("ProductID"), qint64(0x030e)},
            {QStringLiteral("DeviceAddress"), QStringLiteral("f0:b3:ec:aa:bb:cc")},
            {QStringLiteral("PrimaryUsagePage"), qint64(13)},
            {QStringLiteral("PrimaryUsage"), qint64(5)},
        },
    };
    EXPECT_EQ(services, expected);
}

TEST(SysfsHidBatteries, OtherAccessoryBatteriesAreHidDevices)
{
    const auto services = servicesOf("devices-hid", "IOHIDDevice");
    // A unique id that is not an address appears as SerialNumber. The second battery has no
    // identity, name or usage, yet it is still listed with its charge.
    const QList<std::optional<PropertyTable>> expected{
        PropertyTable{
            {QStringLiteral("BatteryPercent"), qint64(85)},
            {QStringLiteral("BatteryStatusFlags"), qint64(2)},
            {QStringLiteral("Product"), QStringLiteral("Apple Inc. Magic Keyboard")},
            {QStringLiteral("VendorID"), qint64(0x05ac)},
            {QStringLiteral("ProductID"), qint64(0x029c)},
            {QStringLiteral("SerialNumber"), QStringLiteral("F0T1234567890")},
            {QStringLiteral("PrimaryUsagePage"), qint64(1)},
            {QStringLiteral("PrimaryUsage"), qint64(6)},
        },
        PropertyTable{
            {QStringLiteral("BatteryPercent"), qint64(40)},
            {QStringLiteral("BatteryStatusFlags"), qint64(0)},
        },
    };
    EXPECT_EQ(services, expected);
}

TEST(SysfsHidBatteries, BrokenAttributesAreAbsent)
{
    const auto bluetooth = servicesOf("devices-broken", "AppleDeviceManagementHIDEventService");
    // Garbage, negative, huge, exponent, empty and infinite capacities: no percentage.
    ASSERT_EQ(bluetooth.size(), 6);
    for (const auto& table : bluetooth) {
        ASSERT_TRUE(table.has_value());
        EXPECT_FALSE(table->contains(QStringLiteral("BatteryPercent")));
        // One bad attribute costs only its own key; the usage still comes through.
        EXPECT_EQ(table->value(QStringLiteral("PrimaryUsagePage")), QVariant(qint64(1)));
    }

    // A garbled identity and an empty uevent are not on the Bluetooth bus;
    // the node that vanished is not listed.
    const auto others = servicesOf("devices-broken", "IOHIDDevice");
    const QList<std::optional<PropertyTable>> expected{
        PropertyTable{{QStringLiteral("BatteryPercent"), qint64(50)},
                      {QStringLiteral("BatteryStatusFlags"), qint64(0)},
                      {QStringLiteral("Product"), QStringLiteral("Bad identity")}},
        PropertyTable{{QStringLiteral("BatteryPercent"), qint64(30)},
                      {QStringLiteral("BatteryStatusFlags"), qint64(0)}},
    };
    EXPECT_EQ(others, expected);
}

TEST(SysfsHidBatteries, NoAccessoriesWithoutPowerSupplies)
{
    // Three ways to get nothing: a tree without accessory batteries, a tree that does not exist,
    // and a class name the backend does not serve.
    EXPECT_TRUE(servicesOf("devices-usb", "IOHIDDevice").isEmpty());
    EXPECT_TRUE(servicesOf("no-such-tree", "AppleDeviceManagementHIDEventService").isEmpty());
    EXPECT_TRUE(servicesOf("devices-hid", "IOSomethingElse").isEmpty());
}

TEST(SysfsHidBatteries, KernelNamedMakerIsTheManufacturer)
{
    // HID++ accessories name their maker on the battery node; a blank name is none.
    const QList<std::optional<PropertyTable>> bluetooth{PropertyTable{
        {QStringLiteral("BatteryPercent"), qint64(55)},
        {QStringLiteral("BatteryStatusFlags"), qint64(0)},
        {QStringLiteral("Manufacturer"), QStringLiteral("Logitech")},
        {QStringLiteral("Product"), QStringLiteral("MX Keys")},
        {QStringLiteral("VendorID"), qint64(0x046d)},
        {QStringLiteral("ProductID"), qint64(0xb35b)},
        {QStringLiteral("DeviceAddress"), QStringLiteral("c8:7e:a1:02:03:04")},
        {QStringLiteral("PrimaryUsagePage"), qint64(1)},
        {QStringLiteral("PrimaryUsage"), qint64(6)},
    }};
    EXPECT_EQ(servicesOf("devices-hidpp", "AppleDeviceManagementHIDEventService"), bluetooth);
    // No Manufacturer key is expected here, though Product begins with a maker's name: the maker
    // is not derived from the product text.
    const QList<std::optional<PropertyTable>> receiver{PropertyTable{
        {QStringLiteral("BatteryPercent"), qint64(20)},
        {QStringLiteral("BatteryStatusFlags"), qint64(2)},
        {QStringLiteral("Product"), QStringLiteral("Logitech MX Master 3")},
        {QStringLiteral("VendorID"), qint64(0x046d)},
        {QStringLiteral("ProductID"), qint64(0x4082)},
        {QStringLiteral("SerialNumber"), QStringLiteral("4082-aa-bb-cc")},
        {QStringLiteral("PrimaryUsagePage"), qint64(1)},
        {QStringLiteral("PrimaryUsage"), qint64(2)},
    }};
    EXPECT_EQ(servicesOf("devices-hidpp", "IOHIDDevice"), receiver);
}
