/*
 * Gives BatteryIndicator levels outside 0 to 100, NaN and the infinities included, and checks that
 * its text, symbol, colour and accessible name all treat them as no level. Each table row pairs a
 * level with the text and symbol expected; one test body checks the static functions first and
 * then a constructed indicator.
 */
#include "DesignSystem/Components/BatteryIndicator.h"

#include "DesignSystem/OC.h"
#include "Support/CaseName.h"
#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct Case {
    const char* name;
    double level;
    const char* text;
    const char* symbol;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class BatteryLevels : public ::testing::TestWithParam<Case> {};

// Whatever a caller hands it, the indicator shows a level only within 0–100 %.
TEST_P(BatteryLevels, OutsideZeroToAHundredShowNoLevel)
{
    // The expected texts are Spanish, so the locale has to be set before any text is made.
    LocaleScope locale(LocaleScope::spanish());
    const Case& c = GetParam();
    const auto discharging = ChargingState::discharging;
    EXPECT_EQ(BatteryIndicator::text(c.level), QString::fromUtf8(c.text));
    EXPECT_EQ(BatteryIndicator::symbolName(c.level, discharging), QLatin1String(c.symbol));
    // The colour follows from the expected text: gray exactly when there is no level. It separates
    // 0 % from no level, which share the symbol battery.0percent.
    const bool none = QString::fromUtf8(c.text) == QStringLiteral("No disponible");
    EXPECT_EQ(BatteryIndicator::symbolColor(c.level, discharging) == OC::Palette::gray, none);
    BatteryIndicator indicator(c.level, discharging);
    EXPECT_EQ(indicator.accessibleName(), QString::fromUtf8(c.text));
}

constexpr double inf = std::numeric_limits<double>::infinity();

// 1e308 is finite but far too large for an int, so the range has to be checked before any
// conversion. Negative zero compares equal to 0 and counts as in range.
INSTANTIATE_TEST_SUITE_P(Levels, BatteryLevels,
                         ::testing::Values(Case{"NotANumber", std::numeric_limits<double>::quiet_NaN(), "No disponible",
                                                "battery.0percent"},
                                           Case{"Infinity", inf, "No disponible", "battery.0percent"},
                                           Case{"MinusInfinity", -inf, "No disponible", "battery.0percent"},
                                           Case{"Huge", 1e308, "No disponible", "battery.0percent"},
                                           Case{"Negative", -5, "No disponible", "battery.0percent"},
                                           Case{"AboveFull", 100.5, "No disponible", "battery.0percent"},
                                           Case{"NegativeZero", -0.0, "0 %", "battery.0percent"},
                                           Case{"Full", 100, "100 %", "battery.100percent"}),
                         CaseName());

}  // namespace
