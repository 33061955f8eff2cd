/*
 * Checks how make() turns a device, an optional reading, an optional port label and a clock into
 * the texts of one live card. Each test builds its device and reading with the shared helpers,
 * then compares fields of the returned value. Where decimal commas or an age are compared, the
 * locale and the clock are fixed before make() runs, because both go into the finished text.
 */
#include "Features/Dashboard/DeviceLiveCardText.h"

#include "Features/Support/ScreenRulesSupport.h"
#include "Support/LocaleScope.h"
#include "Support/ManualClock.h"

#include <gtest/gtest.h>

using namespace ScreenRulesSupport;

TEST(DeviceLiveCardText, ShowsThePortOrElseTheCategory)
{
    const auto phone = device(QStringLiteral("iPhone"), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    const auto r = reading(QStringLiteral("usb.1"), 5.0);
    // A known port label wins over the category, which is only the fallback in the next check.
    EXPECT_EQ(DeviceLiveCardText::make(*phone, r, QStringLiteral("USB-C 2")).subtitle, QStringLiteral("USB-C 2"));
    EXPECT_EQ(DeviceLiveCardText::make(*phone, r, std::nullopt).subtitle, QStringLiteral("Smartphone"));
}

TEST(DeviceLiveCardText, PowerLevelAndStateComeFromTheReading)
{
    LocaleScope locale(LocaleScope::spanish());
    // The clock stands 120,000 ms after the round base, which gives the tooltip its "hace 2 min".
    ManualClock clock(timestampFromMSecs(1'700'000'000'000 + 120'000));
    const auto phone = device(QStringLiteral("iPhone"), DeviceCategory::smartphone, QStringLiteral("usb.1"));
    // 9.96 rounds to 10,0 and keeps its decimal: rounding up to ten does not turn it into the
    // whole-number form "10 W".
    auto r = reading(QStringLiteral("usb.1"), 9.96);
    r.batteryLevel = SourcedValue::make(80, DataSource::measured, QStringLiteral("USB"));
    r.chargingState = ChargingState::connectedNotCharging;
    const auto text = DeviceLiveCardText::make(*phone, r, std::nullopt, clock);
    EXPECT_EQ(text.powerText, QStringLiteral("10,0 W"));
    EXPECT_EQ(text.stateText, QStringLiteral("Conectado, sin cargar"));
    EXPECT_EQ(text.stateTone, Tone::electric);
    EXPECT_EQ(text.levelFraction, 0.8);
    EXPECT_EQ(text.tooltip, QStringLiteral("Actualizado: hace 2 min · Potencia: Sensor"));
}

TEST(DeviceLiveCardText, WithoutAReadingNothingIsKnown)
{
    const auto phone = device(QStringLiteral("iPhone"));
    const auto text = DeviceLiveCardText::make(*phone, std::nullopt, std::nullopt);
    EXPECT_EQ(text.powerText, QStringLiteral("No disponible"));
    // Missing power is a value marked unavailable, not a measured 0 W.
    EXPECT_EQ(text.power.source, DataSource::unavailable);
    EXPECT_EQ(text.batteryLevel, std::nullopt);
    EXPECT_EQ(text.levelFraction, std::nullopt);
    EXPECT_EQ(text.stateText, QStringLiteral("Desconocido"));
    EXPECT_EQ(text.stateTone, Tone::gray);
    EXPECT_EQ(text.tooltip, QStringLiteral("Actualizado: Nunca · Potencia: Sin lectura"));
}

TEST(DeviceLiveCardText, StateColoursFollowTheChargingState)
{
    const std::pair<ChargingState, Tone> cases[] = {
        {ChargingState::charging, Tone::green}, {ChargingState::discharging, Tone::orange},
        {ChargingState::full, Tone::green},     {ChargingState::connectedNotCharging, Tone::electric},
        {ChargingState::unknown, Tone::gray},
    };
    for (const auto& [state, tone] : cases)
        EXPECT_EQ(chargingStateTone(state), tone) << storedForm(state).toStdString();
    // No state at all gets the same gray as the unknown state.
    EXPECT_EQ(chargingStateTone(std::nullopt), Tone::gray);
}
