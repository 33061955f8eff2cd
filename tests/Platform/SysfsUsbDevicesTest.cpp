/*
 * Checks how USB device folders in a sysfs tree become registry-style tables. A folder name is
 * parsed into a bus and a path of ports, which gives both the locationID and the order of the
 * list; the attributes of the folder supply the other keys. The name parsing is tested directly on
 * strings, the listing on fixture trees through SysfsRegistryBackend, where a nullopt entry stands
 * for a device that could not be read.
 */
#include "Platform/SysfsUsbDevices.h"

#include "Platform/SysfsRegistryBackend.h"

#include "Support/PropertyTablePrinter.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

// A failed query reads as an empty list here, so the listing tests compare the size before they
// look at entries.
QList<std::optional<PropertyTable>> usbServices(const char* tree)
{
    return SysfsRegistryBackend(fixtureRoot(tree))
        .services(QStringLiteral("IOUSBHostDevice"))
        .value_or(QList<std::optional<PropertyTable>>{});
}

// Builds an expected table. Each text goes under two keys with the same value, and an absent one
// leaves out both. The name comes before the maker, and as both have the same type the compiler
// will not notice a swap.
PropertyTable device(qint64 vendor, qint64 product, std::optional<QString> name, std::optional<QString> maker,
                     std::optional<QString> serial, std::optional<qint64> location)
{
    PropertyTable table{{QStringLiteral("idVendor"), vendor}, {QStringLiteral("idProduct"), product}};
    if (name) {
        table.insert(QStringLiteral("USB Product Name"), *name);
        table.insert(QStringLiteral("kUSBProductString"), *name);
    }
    if (maker) {
        table.insert(QStringLiteral("USB Vendor Name"), *maker);
        table.insert(QStringLiteral("kUSBVendorString"), *maker);
    }
    if (serial) {
        table.insert(QStringLiteral("USB Serial Number"), *serial);
        table.insert(QStringLiteral("kUSBSerialNumberString"), *serial);
    }
    if (location)
        table.insert(QStringLiteral("locationID"), *location);
    return table;
}

}  // namespace

TEST(SysfsUsbDevices, DeviceNamesGiveBusAndPortPath)
{
    using SysfsUsbDevices::Position;
    // The location packs the bus into the top byte and then one hex digit per port, from the left:
    // bus 3 with ports 1 and 4 gives 0x03140000, and unused digits stay 0. That leaves room for
    // buses up to 255, ports up to 15 and six levels. A name beyond those limits still has a valid
    // position but no location. Names that are not digits joined by one dash and single dots have
    // no position at all, nor has a number too large to hold.
    const struct {
        const char* name;
        std::optional<Position> position;
        std::optional<qint64> location;
    } cases[] = {
        {"3-1.4", Position{3, {1, 4}}, 0x03140000},
        {"1-2", Position{1, {2}}, 0x01200000},
        {"255-15.15.15.15.15.15", Position{255, {15, 15, 15, 15, 15, 15}}, 0xFFFFFFFF},
        {"1-16", Position{1, {16}}, std::nullopt},
        {"256-1", Position{256, {1}}, std::nullopt},
        {"1-1.1.1.1.1.1.1", Position{1, {1, 1, 1, 1, 1, 1, 1}}, std::nullopt},
        {"usb1", std::nullopt, std::nullopt},
        {"1-2:1.0", std::nullopt, std::nullopt},
        {"1-", std::nullopt, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"1-2..3", std::nullopt, std::nullopt},
        {"x-1", std::nullopt, std::nullopt},
        {"1-+2", std::nullopt, std::nullopt},
        {"99999999999999999999-1", std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto position = SysfsUsbDevices::position(QString::fromLatin1(c.name));
        EXPECT_EQ(position, c.position) << c.name;
        // Rows without a position have nothing to pack, so their location is not checked.
        if (position) {
            EXPECT_EQ(SysfsUsbDevices::locationID(*position), c.location) << c.name;
        }
    }
}

TEST(SysfsUsbDevices, ListsEveryDeviceByBusAndPortWithRegistryKeys)
{
    const auto services = usbServices("devices-usb");
    // The order is numeric by bus, then by port path: a device behind a hub (0x01340000) follows
    // its hub (0x01300000), and port 10 (0x01A00000) comes after port 3. Sorting the names as text
    // would put 1-10 before 1-2.
    const QList<std::optional<PropertyTable>> expected{
        device(0x05ac, 0x12a8, QStringLiteral("iPhone de Ana"), QStringLiteral("Apple Inc."),
               QStringLiteral("00008110001A2B3C4D5E6F70"), 0x01200000),
        device(0x046d, 0xc52b, QStringLiteral("USB Receiver"), QStringLiteral("Logitech"), std::nullopt, 0x01300000),
        device(0x05ac, 0x12ab, QStringLiteral("iPad"), QStringLiteral("Apple Inc."), std::nullopt, 0x01340000),
        device(0x05ac, 0x0267, QStringLiteral("Magic Keyboard"), QStringLiteral("Apple Inc."),
               QStringLiteral("F0T1234567890"), 0x01A00000),
        device(0x05ac, 0x12a8, QStringLiteral("iPhone"), QStringLiteral("Apple Inc."),
               QStringLiteral("00008030-000A1B2C3D4E5F60"), 0x02100000),
    };
    // Indexing past the end of a list is undefined, so a wrong length has to stop the test first.
    ASSERT_EQ(services.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(services[i], expected[i]) << "device " << i;
}

TEST(SysfsUsbDevices, BrokenAttributesAreAbsentAndVanishedDevicesUnlisted)
{
    const auto services = usbServices("devices-broken");
    // 1-1 "zzzz", 1-3 "-5ac", 1-6 a huge number and 1-7 an empty vendor are
    // unreadable entries; 1-5 points nowhere and is not listed.
    const QList<std::optional<PropertyTable>> expected{
        std::nullopt,
        PropertyTable{{QStringLiteral("idVendor"), qint64(0x05ac)}, {QStringLiteral("locationID"), qint64(0x01200000)}},
        std::nullopt,
        PropertyTable{{QStringLiteral("idVendor"), qint64(0x05ac)},
                      {QStringLiteral("USB Product Name"), QStringLiteral("iPhone")},
                      {QStringLiteral("kUSBProductString"), QStringLiteral("iPhone")},
                      {QStringLiteral("locationID"), qint64(0x01400000)}},
        std::nullopt,
        std::nullopt,
        PropertyTable{{QStringLiteral("idVendor"), qint64(0x05ac)},
                      {QStringLiteral("USB Product Name"), QStringLiteral("iPad")},
                      {QStringLiteral("kUSBProductString"), QStringLiteral("iPad")},
                      {QStringLiteral("locationID"), qint64(0x01800000)}},
        PropertyTable{{QStringLiteral("idVendor"), qint64(0x05ac)},
                      {QStringLiteral("USB Product Name"), QStringLiteral("iPad")},
                      {QStringLiteral("kUSBProductString"), QStringLiteral("iPad")}},
        PropertyTable{{QStringLiteral("idVendor"), qint64(0x05ac)},
                      {QStringLiteral("USB Product Name"), QStringLiteral("Apple Watch")},
                      {QStringLiteral("kUSBProductString"), QStringLiteral("Apple Watch")},
                      {QStringLiteral("USB Serial Number"), QStringLiteral("F00D1234")},
                      {QStringLiteral("kUSBSerialNumberString"), QStringLiteral("F00D1234")}},
    };
    ASSERT_EQ(services.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(services[i], expected[i]) << "entry " << i;
}

TEST(SysfsUsbDevices, MissingTreeHasNoDevices)
{
    EXPECT_TRUE(usbServices("no-such-tree").isEmpty());
    // This root exists and has power supplies, but yields no USB devices.
    EXPECT_TRUE(usbServices("laptop-charge").isEmpty());
}
