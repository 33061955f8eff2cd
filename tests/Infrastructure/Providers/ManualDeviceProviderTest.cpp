/*
 * Tests a provider that turns figures entered by the user into device readings. The static
 * reading() maps one entry to one reading, marks its level as manual and gives a reason for what
 * is missing. The provider itself holds a list of entries: update() replaces it and readings()
 * returns one reading for each entry in the same order.
 */
#include "Infrastructure/Providers/ManualDeviceProvider.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Fixes what the tests do not vary, leaving the key, the level and the time, the last two of which
// may be missing.
ManualEntry entry(QString key, std::optional<double> level, std::optional<Timestamp> at)
{
    return ManualEntry{std::move(key),
                       QStringLiteral("Power bank"),
                       DeviceCategory::powerBank,
                       QStringLiteral("Anker"),
                       QStringLiteral("737"),
                       level,
                       at};
}

}  // namespace

TEST(ManualDeviceProvider, DescribesItself)
{
    ManualDeviceProvider provider;
    EXPECT_EQ(provider.id(), QStringLiteral("manual"));
    EXPECT_EQ(provider.displayName(), QStringLiteral("Datos manuales"));
    EXPECT_EQ(provider.kind(), ProviderKind::manual);
    EXPECT_EQ(provider.minimumInterval(), 0);
    EXPECT_EQ(
        provider.capabilities(),
        QStringLiteral("Nivel de batería y características introducidas por el usuario (power banks, Apple Watch…)."));
    // Having no entries is a normal state: the provider is available and simply returns nothing.
    EXPECT_TRUE(provider.availability().isAvailable());
    EXPECT_TRUE(provider.readings().isEmpty());
}

TEST(ManualDeviceProvider, EntryWithLevelBecomesAManualReading)
{
    // The time has a part below one second, so a timestamp cut to whole seconds would fail.
    const Timestamp at = timestampFromMSecs(1'700'000'123'456);
    const auto reading = ManualDeviceProvider::reading(entry(QStringLiteral("manual.ABC"), 40, at));

    EXPECT_EQ(reading.providerID, QStringLiteral("manual"));
    EXPECT_EQ(reading.deviceKey, QStringLiteral("manual.ABC"));
    EXPECT_EQ(reading.name, QStringLiteral("Power bank"));
    EXPECT_EQ(reading.category, DeviceCategory::powerBank);
    EXPECT_EQ(reading.manufacturer, QStringLiteral("Anker"));
    EXPECT_EQ(reading.model, QStringLiteral("737"));
    // The reading carries the time of the entry, not the time at which it was converted.
    EXPECT_EQ(reading.timestamp, at);
    EXPECT_EQ(reading.batteryLevel,
              SourcedValue::make(40, DataSource::manual, QStringLiteral("Introducido por el usuario")));
    EXPECT_EQ(reading.chargingState, ChargingState::unknown);
    EXPECT_EQ(reading.inputPower, SourcedValue::unavailable(QStringLiteral("Sin medición: dato manual")));
    const auto noSource = SourcedValue::unavailable(QStringLiteral("Sin fuente"));
    // Holds addresses because an initializer list cannot hold references; six fields share one
    // expected value. The input power is checked apart, since its reason differs.
    for (const auto* value : {&reading.batteryVoltage, &reading.batteryCurrent, &reading.batteryPower,
                              &reading.inputVoltage, &reading.inputCurrent, &reading.temperature})
        EXPECT_EQ(*value, noSource);
    EXPECT_EQ(reading.note, QStringLiteral("Datos introducidos manualmente."));
    EXPECT_FALSE(reading.timeToFullMinutes || reading.timeToEmptyMinutes || reading.adapter || reading.health
                 || reading.symbolName);
}

TEST(ManualDeviceProvider, EntryWithoutLevelOrTimeIsUnavailableAndNeverUpdated)
{
    const auto reading = ManualDeviceProvider::reading(entry(QStringLiteral("manual.X"), std::nullopt, std::nullopt));
    EXPECT_EQ(reading.batteryLevel, SourcedValue::unavailable(QStringLiteral("Sin dato introducido")));
    // An entry without a time must not look fresh, so it gets the distant past and not the current
    // time.
    EXPECT_EQ(reading.timestamp, distantPast);
}

TEST(ManualDeviceProvider, NonFiniteLevelIsNoValue)
{
    const auto reading = ManualDeviceProvider::reading(
        entry(QStringLiteral("manual.X"), std::numeric_limits<double>::quiet_NaN(), std::nullopt));
    EXPECT_FALSE(reading.batteryLevel.hasValue());
    EXPECT_EQ(reading.batteryLevel.source, DataSource::unavailable);
    // The origin still names the user, because a level was entered, though it is not a number.
    // With no level at all the text is a different one, as in the test above.
    EXPECT_EQ(reading.batteryLevel.origin, QStringLiteral("Introducido por el usuario"));
}

TEST(ManualDeviceProvider, UpdateReplacesTheEntriesAndKeepsTheirOrder)
{
    ManualDeviceProvider provider;
    // B comes before A, so a list sorted by key would fail.
    provider.update(
        {entry(QStringLiteral("manual.B"), 10, std::nullopt), entry(QStringLiteral("manual.A"), 20, std::nullopt)});
    auto readings = provider.readings();
    ASSERT_EQ(readings.size(), 2);
    EXPECT_EQ(readings[0].deviceKey, QStringLiteral("manual.B"));
    EXPECT_EQ(readings[1].deviceKey, QStringLiteral("manual.A"));

    // The new list replaces the old one and is not merged with it, so B and A are gone.
    provider.update({entry(QStringLiteral("manual.C"), 30, std::nullopt)});
    readings = provider.readings();
    ASSERT_EQ(readings.size(), 1);
    EXPECT_EQ(readings[0].deviceKey, QStringLiteral("manual.C"));

    provider.update({});
    EXPECT_TRUE(provider.readings().isEmpty());
}
