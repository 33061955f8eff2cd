#include "Platform/SysfsPowerSources.h"

#include "Support/TestFiles.h"

#include <gtest/gtest.h>

namespace {

PowerSourceSnapshot snapshotOf(const char* tree)
{
    return SysfsPowerSources(fixtureRoot(tree)).snapshot();
}

PropertyTable internalBattery(const char* name, std::optional<const char*> health = std::nullopt)
{
    PropertyTable description{{QStringLiteral("Type"), QStringLiteral("InternalBattery")},
                              {QStringLiteral("Name"), QString::fromLatin1(name)}};
    if (health)
        description.insert(QStringLiteral("BatteryHealth"), QString::fromLatin1(*health));
    return description;
}

} // namespace

TEST(SysfsPowerSources, MainsOnlineWithoutAdapterDetails)
{
    PowerSourceSnapshot expected;
    expected.providingSourceType = QStringLiteral("AC Power");
    // The device-scope mouse battery is no source of this computer.
    expected.sources = QList<PropertyTable>{internalBattery("BAT0", "Good")};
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
}

TEST(SysfsPowerSources, KernelHealthMapsToThreeGrades)
{
    EXPECT_EQ(SysfsPowerSources::batteryHealth(QStringLiteral("Good")), QStringLiteral("Good"));
    EXPECT_EQ(SysfsPowerSources::batteryHealth(QStringLiteral("Calibration required")), QStringLiteral("Fair"));
    for (const char* poor : {"Dead", "Over voltage", "Over current", "Unspecified failure"})
        EXPECT_EQ(SysfsPowerSources::batteryHealth(QString::fromLatin1(poor)), QStringLiteral("Poor")) << poor;
    for (const char* none : {"Unknown", "Overheat", "Cold", "good", ""})
        EXPECT_EQ(SysfsPowerSources::batteryHealth(QString::fromLatin1(none)), std::nullopt) << none;
}
