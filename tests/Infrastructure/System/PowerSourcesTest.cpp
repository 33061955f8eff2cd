/*
 * Checks how a PowerSourceSnapshot is turned into answers: whether the machine is on external
 * power, what condition its battery is in, and which adapter is attached. The snapshots are filled
 * by hand, so no power hardware is read. In the three readers an absent optional means that the
 * snapshot gives no answer, which is kept apart from a definite false or a wrong value.
 */
#include "Infrastructure/Providers/MacPowerAdapterProvider.h"
#include "Infrastructure/System/PowerSourceState.h"
#include "Infrastructure/System/PowerSourcesInfo.h"

#include <gtest/gtest.h>

namespace {

PowerSourceSnapshot withSources(QList<PropertyTable> sources)
{
    PowerSourceSnapshot snapshot;
    snapshot.sources = std::move(sources);
    return snapshot;
}

// Health is a QVariant so that a test can store something other than text. With nullopt the
// BatteryHealth key is left out altogether, which is not the same as an empty value.
PropertyTable source(const char* type, std::optional<QVariant> health)
{
    PropertyTable description{{QStringLiteral("Type"), QString::fromLatin1(type)}};
    if (health)
        description.insert(QStringLiteral("BatteryHealth"), *health);
    return description;
}

}  // namespace

TEST(PowerSourceState, OnlyTheExactTextMeansExternalPower)
{
    PowerSourceSnapshot snapshot;
    // Without a providing source type the answer is unknown, not false.
    EXPECT_EQ(PowerSourceState::isOnAC(snapshot), std::nullopt);
    snapshot.providingSourceType = QStringLiteral("AC Power");
    EXPECT_EQ(PowerSourceState::isOnAC(snapshot), true);
    // The comparison ignores neither case nor surrounding space: "ac power" and "AC Power " both
    // count as not external, just like a real battery.
    for (const char* other : {"Battery Power", "ac power", "AC Power ", "UPS Power"}) {
        snapshot.providingSourceType = QString::fromLatin1(other);
        EXPECT_EQ(PowerSourceState::isOnAC(snapshot), false) << other;
    }
}

TEST(PowerSourcesInfo, FirstInternalBatteryDecidesTheCondition)
{
    EXPECT_EQ(PowerSourcesInfo::batteryHealthCondition(PowerSourceSnapshot{}), std::nullopt);
    // Sources that were never set and a list with no entries both give no condition.
    EXPECT_EQ(PowerSourcesInfo::batteryHealthCondition(withSources({})), std::nullopt);

    // Health grades on the left, the shown condition on the right. Grades outside the known three
    // give none, and so does "good", because case matters.
    const std::pair<const char*, std::optional<const char*>> grades[] = {{"Good", "Normal"},
                                                                         {"Fair", "Aceptable"},
                                                                         {"Poor", "Revisar"},
                                                                         {"Check Battery", std::nullopt},
                                                                         {"good", std::nullopt}};
    // A healthy UPS comes first in each list. If the source type were ignored, all rows would
    // answer "Normal", so "Poor" giving "Revisar" shows that the UPS was skipped.
    for (const auto& [health, condition] : grades) {
        const auto expected = condition ? std::optional<QString>(QString::fromUtf8(*condition)) : std::nullopt;
        EXPECT_EQ(PowerSourcesInfo::batteryHealthCondition(withSources(
                      {source("UPS", QStringLiteral("Good")), source("InternalBattery", QString::fromLatin1(health))})),
                  expected)
            << health;
    }

    // The first internal battery decides even when a later one would give a condition.
    EXPECT_EQ(PowerSourcesInfo::batteryHealthCondition(withSources(
                  {source("InternalBattery", std::nullopt), source("InternalBattery", QStringLiteral("Good"))})),
              std::nullopt);
    // A health value that is a number rather than text also ends the search with no condition; the
    // "Good" battery behind it is not consulted.
    EXPECT_EQ(PowerSourcesInfo::batteryHealthCondition(withSources(
                  {source("InternalBattery", qint64(1)), source("InternalBattery", QStringLiteral("Good"))})),
              std::nullopt);
}

TEST(MacPowerAdapterProvider, ReadsTheExternalAdapterDetails)
{
    const MacPowerAdapterProvider provider;
    PowerSourceSnapshot snapshot;
    EXPECT_EQ(provider.read(snapshot), std::nullopt);

    // A negative wattage as the only detail leaves nothing to report, so there is no adapter at
    // all rather than one with -1 watts.
    snapshot.externalAdapterDetails = PropertyTable{{QStringLiteral("Watts"), qint64(-1)}};
    EXPECT_EQ(provider.read(snapshot), std::nullopt);

    snapshot.externalAdapterDetails = PropertyTable{{QStringLiteral("Watts"), qint64(96)},
                                                    {QStringLiteral("AdapterVoltage"), qint64(20000)},
                                                    {QStringLiteral("Current"), qint64(4800)},
                                                    {QStringLiteral("Name"), QStringLiteral("96W USB-C Power Adapter")},
                                                    {QStringLiteral("IsWireless"), false}};
    AdapterInfo expected;
    // Watts are taken as they are, while voltage and current are divided by a thousand: 20000
    // becomes 20 and 4800 becomes 4.8.
    expected.watts = 96;
    expected.voltage = 20;
    expected.current = 4.8;
    expected.name = QStringLiteral("96W USB-C Power Adapter");
    expected.isWireless = false;
    EXPECT_EQ(provider.read(snapshot), expected);
}
