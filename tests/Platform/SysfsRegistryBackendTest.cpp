/*
 * Checks the registry-style property tables that SysfsRegistryBackend builds from a sysfs tree,
 * above all the one for the system battery. Fixture trees cover whole tables with their unit
 * conversions, while temporary trees built inside a test cover symlinked nodes, device batteries
 * and the sign of current and power. Two kinds of "nothing" are kept apart throughout: an empty
 * list means that no such service exists, and a nullopt entry means that a service is there but
 * could not be read.
 */
#include "Platform/SysfsRegistryBackend.h"

#include "Platform/SysfsSmartBattery.h"

#include "Support/ScopedEnvironment.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// An unset answer is recorded as a failure and then read as an empty list. EXPECT is used because
// ASSERT returns without a value and so cannot stand in a function that returns one.
QList<std::optional<PropertyTable>> batteryServices(const QString& root)
{
    const auto services = SysfsRegistryBackend(root).services(QStringLiteral("AppleSmartBattery"));
    EXPECT_TRUE(services.has_value());
    return services.value_or(QList<std::optional<PropertyTable>>{});
}

PropertyTable onlyBatteryTable(const char* tree)
{
    const auto services = batteryServices(fixtureRoot(tree));
    // The size is tested first, since first() must not be called on an empty list. After the
    // recorded failure the caller gets an empty table, which no expected table here equals.
    if (services.size() != 1 || !services.first()) {
        ADD_FAILURE() << "expected one readable battery in " << tree;
        return {};
    }
    return *services.first();
}

// Copies the files of one folder only, without subfolders. QFile::copy() refuses to overwrite, so
// the target must not hold files of the same names. A source that is missing or empty still gives
// true, with just the target folder made.
bool copyTree(const QString& from, const QString& to)
{
    if (!QDir().mkpath(to))
        return false;
    const QDir source(from);
    for (const QString& name : source.entryList(QDir::Files)) {
        if (!QFile::copy(source.filePath(name), to + QLatin1Char('/') + name))
            return false;
    }
    return true;
}

}  // namespace

TEST(SysfsRegistryBackend, ChargeUnitBatteryOnMains)
{
    // The capacity pair is a percentage here, 87 of 100, while the raw pair holds the charge: 87 %
    // of 4800 is 4176. Whoever reads CurrentCapacity has to divide it by MaxCapacity, as the scale
    // differs between batteries.
    const PropertyTable expected{
        {QStringLiteral("IsCharging"), true},
        {QStringLiteral("FullyCharged"), false},
        {QStringLiteral("ExternalConnected"), true},
        {QStringLiteral("CurrentCapacity"), qint64(87)},
        {QStringLiteral("MaxCapacity"), qint64(100)},
        {QStringLiteral("AppleRawMaxCapacity"), qint64(4800)},
        {QStringLiteral("AppleRawCurrentCapacity"), qint64(4176)},
        {QStringLiteral("DesignCapacity"), qint64(5000)},
        {QStringLiteral("Voltage"), qint64(12600)},
        {QStringLiteral("InstantAmperage"), qint64(1500)},
        {QStringLiteral("Temperature"), qint64(3050)},
        {QStringLiteral("CycleCount"), qint64(123)},
        {QStringLiteral("AvgTimeToFull"), qint64(90)},
    };
    EXPECT_EQ(onlyBatteryTable("laptop-charge"), expected);
}

TEST(SysfsRegistryBackend, EnergyUnitBatteryConvertsThroughDesignVoltageAndSignsPower)
{
    // BAT0 is not present, so BAT1 is the battery; its 50 Wh at 11.4 V are 4386 mAh.
    const PropertyTable expected{
        {QStringLiteral("IsCharging"), false},
        {QStringLiteral("FullyCharged"), false},
        {QStringLiteral("ExternalConnected"), false},
        {QStringLiteral("CurrentCapacity"), qint64(2193)},
        {QStringLiteral("MaxCapacity"), qint64(4386)},
        {QStringLiteral("AppleRawMaxCapacity"), qint64(4386)},
        {QStringLiteral("AppleRawCurrentCapacity"), qint64(2193)},
        {QStringLiteral("DesignCapacity"), qint64(5000)},
        {QStringLiteral("Voltage"), qint64(11800)},
        {QStringLiteral("BatteryData"), PropertyTable{{QStringLiteral("BatteryPower"), qint64(-9500)}}},
        {QStringLiteral("AvgTimeToEmpty"), qint64(158)},
    };
    EXPECT_EQ(onlyBatteryTable("laptop-energy"), expected);
}

TEST(SysfsRegistryBackend, UsbCSupplyIsTheAdapter)
{
    // A current of zero is a reading and keeps its key; only an unreadable one loses it. External
    // power with a full battery means that IsCharging is false although ExternalConnected is true.
    const PropertyTable expected{
        {QStringLiteral("IsCharging"), false},
        {QStringLiteral("FullyCharged"), true},
        {QStringLiteral("ExternalConnected"), true},
        {QStringLiteral("CurrentCapacity"), qint64(100)},
        {QStringLiteral("MaxCapacity"), qint64(100)},
        {QStringLiteral("AppleRawMaxCapacity"), qint64(4000)},
        {QStringLiteral("AppleRawCurrentCapacity"), qint64(4000)},
        {QStringLiteral("DesignCapacity"), qint64(4200)},
        {QStringLiteral("Voltage"), qint64(17200)},
        {QStringLiteral("InstantAmperage"), qint64(0)},
        {QStringLiteral("AdapterDetails"),
         PropertyTable{
             {QStringLiteral("Watts"), qint64(65)},
             {QStringLiteral("AdapterVoltage"), qint64(20000)},
             {QStringLiteral("Current"), qint64(3250)},
             {QStringLiteral("IsWireless"), false},
         }},
    };
    EXPECT_EQ(onlyBatteryTable("laptop-usbc"), expected);
}

TEST(SysfsRegistryBackend, GarbageAttributesAreMissingKeys)
{
    // Every number in this tree is garbage, empty, out of range or not finite;
    // the unreadable `online` of the mains supply leaves the status to decide.
    const PropertyTable expected{
        {QStringLiteral("IsCharging"), false},
        {QStringLiteral("FullyCharged"), false},
        {QStringLiteral("ExternalConnected"), false},
    };
    EXPECT_EQ(onlyBatteryTable("battery-garbage"), expected);
}

TEST(SysfsRegistryBackend, NoBatteryGivesNoService)
{
    // A dangling link, a stray file and a node without a type.
    EXPECT_TRUE(batteryServices(fixtureRoot("battery-vanished")).isEmpty());
    // A root that does not exist also counts as an answer: batteryServices() records a failure if
    // the optional is unset.
    EXPECT_TRUE(batteryServices(fixtureRoot("no-such-tree")).isEmpty());
}

TEST(SysfsRegistryBackend, DeviceScopeBatteriesAreNotTheSystemBattery)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString node = dir.filePath(QStringLiteral("class/power_supply/hid-aa:bb:cc:dd:ee:ff-battery"));
    // The device battery is the only supply in this tree, so no system battery can be preferred
    // over it; an empty list proves that it was turned down for its own sake.
    ASSERT_TRUE(copyTree(
        fixtureRoot("laptop-charge") + QStringLiteral("/class/power_supply/hid-00:11:22:33:44:55-battery"), node));
    EXPECT_TRUE(batteryServices(dir.path()).isEmpty());
}

TEST(SysfsRegistryBackend, FollowsSymlinkedNodesAsTheKernelLaysThemOut)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fixture = fixtureRoot("laptop-charge") + QStringLiteral("/class/power_supply/");
    const QString devices = dir.filePath(QStringLiteral("devices/LNXSYSTM:00/power_supply/"));
    ASSERT_TRUE(copyTree(fixture + QStringLiteral("BAT0"), devices + QStringLiteral("BAT0")));
    ASSERT_TRUE(copyTree(fixture + QStringLiteral("AC"), devices + QStringLiteral("AC")));
    // QFile::link() does not create folders, so the one that holds the links has to exist first.
    ASSERT_TRUE(QDir().mkpath(dir.filePath(QStringLiteral("class/power_supply"))));
    for (const char* name : {"BAT0", "AC"}) {
        // A relative target is resolved from the folder of the link, so two steps up from
        // class/power_supply lead to the temporary root, where devices/ stands.
        ASSERT_TRUE(QFile::link(QStringLiteral("../../devices/LNXSYSTM:00/power_supply/") + QString::fromLatin1(name),
                                dir.filePath(QStringLiteral("class/power_supply/") + QString::fromLatin1(name))));
    }
    const auto services = batteryServices(dir.path());
    ASSERT_EQ(services.size(), 1);
    // The linked tree must give the same table as the fixture's plain folders.
    EXPECT_EQ(services.first(), onlyBatteryTable("laptop-charge"));
}

TEST(SysfsRegistryBackend, VanishedNodeIsUnreadable)
{
    // A node whose folder was gone once its files had been read.
    auto nodes = PowerSupplyClass::nodes(fixtureRoot("laptop-charge"));
    // BAT0, AC and the battery of the HID device, which systemBattery() has to pass over.
    ASSERT_EQ(nodes.size(), 3);
    auto battery = PowerSupplyClass::systemBattery(nodes);
    ASSERT_TRUE(battery);
    // The table is built once before the flag is set, so that the nullopt below can come from
    // nothing but `vanished`.
    ASSERT_TRUE(SysfsSmartBattery::table(*battery, nodes));
    battery->vanished = true;
    EXPECT_EQ(SysfsSmartBattery::table(*battery, nodes), std::nullopt);
}

TEST(SysfsRegistryBackend, UnknownClassesHaveNoServices)
{
    const auto services = SysfsRegistryBackend(fixtureRoot("laptop-charge")).services(QStringLiteral("IOPCIDevice"));
    // An unknown class is answered with an empty list, not with the nullopt of a failed query.
    ASSERT_TRUE(services.has_value());
    EXPECT_TRUE(services->isEmpty());
}

TEST(SysfsRegistryBackend, RootComesFromTheEnvironment)
{
    ScopedEnvironment root("OHMCREST_SYSFS_ROOT", QFile::encodeName(fixtureRoot("laptop-usbc")));
    EXPECT_EQ(SysfsRegistryBackend().root(), fixtureRoot("laptop-usbc"));
    // An empty value counts as unset; taken literally it would make an empty root path.
    root.set(QByteArray());
    EXPECT_EQ(SysfsRegistryBackend::defaultRoot(), QStringLiteral("/sys"));
    root.set(std::nullopt);
    EXPECT_EQ(SysfsRegistryBackend::defaultRoot(), QStringLiteral("/sys"));
}

TEST(SysfsRegistryBackend, CurrentAndPowerTakeTheirSignFromTheStatus)
{
    struct Case {
        const char* status;
        const char* current;
        const char* power;
        qint64 milliamps;
        qint64 milliwatts;
    };
    // The files hold microamps and microwatts, the table thousandths of a unit: 1200000 becomes
    // 1200. Discharging makes the result negative and Charging makes it positive, whatever sign
    // the file had, since both forms have to be understood. With any other status there is no
    // direction to go by, so -3000 stays -3.
    const Case cases[] = {
        {"Discharging", "1200000", "14400000", -1200, -14400},    // magnitudes
        {"Discharging", "-1200000", "-14400000", -1200, -14400},  // already signed
        {"Charging", "800000", "9600000", 800, 9600},
        {"Charging", "-800000", "-9600000", 800, 9600},
        {"Not charging", "-3000", "0", -3, 0},  // left as reported
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString node = dir.filePath(QStringLiteral("class/power_supply/BAT0"));
        ASSERT_TRUE(QDir().mkpath(node));
        // Just these four attributes exist, so a battery has to be readable without its capacity
        // or voltage.
        const std::pair<const char*, const char*> files[] = {
            {"type", "Battery"}, {"status", c.status}, {"current_now", c.current}, {"power_now", c.power}};
        for (const auto& [name, text] : files) {
            // The file is closed, and so flushed, when it leaves the loop body, before the backend
            // reads the tree.
            QFile file(node + QLatin1Char('/') + QString::fromLatin1(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(text) + '\n');
        }
        const auto services = batteryServices(dir.path());
        ASSERT_EQ(services.size(), 1);
        ASSERT_TRUE(services.first());
        const PropertyTable& table = *services.first();
        EXPECT_EQ(table.value(QStringLiteral("InstantAmperage")), QVariant(c.milliamps));
        // If BatteryData is missing, toMap() gives an empty map and the lookup an invalid
        // QVariant, so the check fails cleanly, also for the row that expects 0.
        EXPECT_EQ(table.value(QStringLiteral("BatteryData")).toMap().value(QStringLiteral("BatteryPower")),
                  QVariant(c.milliwatts));
    }
}
