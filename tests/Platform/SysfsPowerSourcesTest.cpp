/*
 * Reads fixture sysfs trees through SysfsPowerSources and compares the snapshots with tables
 * written out by hand: which source feeds the computer, which internal batteries it has and what
 * adapter is attached. Whole snapshots are compared, so a stray extra field fails a test as surely
 * as a missing one. The battery tables are taken out for that and held against
 * SysfsRegistryBackend instead, which has to tell the same story from the same tree. The health
 * mapping is checked alone, without a tree.
 */
#include "Platform/SysfsPowerSources.h"

#include "Platform/SysfsRegistryBackend.h"

#include "Support/PropertyTablePrinter.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <QDir>

namespace {

// The power-source part of a tree's snapshot; the battery tables in it are
// checked against the registry's below.
PowerSourceSnapshot snapshotOf(const char* tree)
{
    auto snapshot = SysfsPowerSources(fixtureRoot(tree)).snapshot();
    // The expected snapshots never fill this field, so leaving it set would make each comparison
    // fail, even for a tree without batteries, whose list is empty but present.
    snapshot.smartBatteries.reset();
    return snapshot;
}

// Without a health the key is left out instead of being stored empty, because the tables are
// compared key by key.
PropertyTable internalBattery(const char* name, std::optional<const char*> health = std::nullopt)
{
    PropertyTable description{{QStringLiteral("Type"), QStringLiteral("InternalBattery")},
                              {QStringLiteral("Name"), QString::fromLatin1(name)}};
    if (health)
        description.insert(QStringLiteral("BatteryHealth"), QString::fromLatin1(*health));
    return description;
}

}  // namespace

TEST(SysfsPowerSources, MainsOnlineWithoutAdapterDetails)
{
    PowerSourceSnapshot expected;
    expected.providingSourceType = QStringLiteral("AC Power");
    // The device-scope mouse battery is no source of this computer.
    expected.sources = QList<PropertyTable>{internalBattery("BAT0", "Good")};
    // The adapter details stay unset in `expected`, so an online mains supply must not produce an
    // adapter table.
    EXPECT_EQ(snapshotOf("laptop-charge"), expected);
}

TEST(SysfsPowerSources, MainsOfflineMeansBatteryPower)
{
    PowerSourceSnapshot expected;
    expected.providingSourceType = QStringLiteral("Battery Power");
    expected.sources = QList<PropertyTable>{internalBattery("BAT1")};
    EXPECT_EQ(snapshotOf("laptop-energy"), expected);
}

TEST(SysfsPowerSources, OnlineUsbCSupplyGivesTheAdapter)
{
    PowerSourceSnapshot expected;
    expected.providingSourceType = QStringLiteral("AC Power");
    // The figures agree with each other: 20000 mV times 3250 mA is 65 W.
    expected.externalAdapterDetails = PropertyTable{
        {QStringLiteral("Watts"), qint64(65)},
        {QStringLiteral("AdapterVoltage"), qint64(20000)},
        {QStringLiteral("Current"), qint64(3250)},
        {QStringLiteral("IsWireless"), false},
    };
    expected.sources = QList<PropertyTable>{internalBattery("BAT0", "Fair")};
    EXPECT_EQ(snapshotOf("laptop-usbc"), expected);
}

TEST(SysfsPowerSources, UnreadableSuppliesLeaveTheBatteryStatusToDecide)
{
    PowerSourceSnapshot expected;
    expected.providingSourceType = QStringLiteral("Battery Power");
    expected.sources = QList<PropertyTable>{internalBattery("BAT0")};
    EXPECT_EQ(snapshotOf("battery-garbage"), expected);
}

TEST(SysfsPowerSources, NoSuppliesMeansNoInformation)
{
    EXPECT_EQ(snapshotOf("battery-vanished").providingSourceType, std::nullopt);
    EXPECT_EQ(snapshotOf("no-such-tree"), PowerSourceSnapshot{});
    // No battery is an empty answer, not a failed query.
    EXPECT_EQ(SysfsPowerSources(fixtureRoot("no-such-tree")).snapshot().smartBatteries,
              QList<std::optional<PropertyTable>>{});
}

TEST(SysfsPowerSources, BatteryTableAgreesWithThePowerSourcesOfTheSameSnapshot)
{
    for (const char* tree :
         {"laptop-charge", "laptop-energy", "laptop-usbc", "battery-garbage", "devices-hid", "battery-vanished"}) {
        SCOPED_TRACE(tree);
        const auto snapshot = SysfsPowerSources(fixtureRoot(tree)).snapshot();
        // The same tables the registry builds for the battery service.
        EXPECT_EQ(snapshot.smartBatteries,
                  SysfsRegistryBackend(fixtureRoot(tree)).services(QStringLiteral("AppleSmartBattery")));
        // ASSERT ends the test here, since the lines below dereference the optional.
        ASSERT_TRUE(snapshot.smartBatteries);
        // A tree without a battery, such as battery-vanished, has no table to compare with the
        // sources.
        if (snapshot.smartBatteries->isEmpty())
            continue;
        ASSERT_TRUE(snapshot.smartBatteries->first());
        const PropertyTable& battery = *snapshot.smartBatteries->first();
        const QVariant connected = battery.value(QStringLiteral("ExternalConnected"));
        // The key is missing exactly when the source is unknown; a false value would claim battery
        // power.
        EXPECT_EQ(connected.isValid(), snapshot.providingSourceType.has_value());
        if (connected.isValid()) {
            EXPECT_EQ(connected.toBool(), snapshot.providingSourceType == QStringLiteral("AC Power"));
        }
        // Without an adapter, value() gives an invalid QVariant for the missing key, which equals
        // QVariant().
        EXPECT_EQ(battery.value(QStringLiteral("AdapterDetails")),
                  snapshot.externalAdapterDetails ? QVariant(*snapshot.externalAdapterDetails) : QVariant());
    }
}

TEST(SysfsPowerSources, KernelHealthMapsToThreeGrades)
{
    EXPECT_EQ(SysfsPowerSources::batteryHealth(QStringLiteral("Good")), QStringLiteral("Good"));
    EXPECT_EQ(SysfsPowerSources::batteryHealth(QStringLiteral("Calibration required")), QStringLiteral("Fair"));
    for (const char* poor : {"Dead", "Over voltage", "Over current", "Unspecified failure"})
        EXPECT_EQ(SysfsPowerSources::batteryHealth(QString::fromLatin1(poor)), QStringLiteral("Poor")) << poor;
    // These give no grade at all instead of Poor: a temperature state says nothing of wear, and
    // the match is case-sensitive, so "good" is not "Good".
    for (const char* none : {"Unknown", "Overheat", "Cold", "good", ""})
        EXPECT_EQ(SysfsPowerSources::batteryHealth(QString::fromLatin1(none)), std::nullopt) << none;
}
