/*
 * Checks the rules behind the alerts screen's texts and numbers, mostly with tables of cases that
 * gtest runs one by one. A table pairs a case struct and its PrintTo overload with an empty
 * fixture and one test body, so a new row is a new test. The threshold tests go through
 * threshold(kind), which yields a rule for four alert kinds and nothing for the other four; that
 * rule then steps a value, moves it toward a target or labels it. Cases share no state, so their
 * order does not matter.
 */
#include "Features/Alerts/AlertsScreenText.h"
#include "Features/Common/AlertPresentation.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <limits>

using namespace AlertsScreenText;

namespace {

// Both texts are UTF-8, so the test converts them with QString::fromUtf8; read as Latin-1, the
// accents in the Spanish sentences would come out wrong.
struct KindCase {
    AlertKind kind;
    const char* symbol;
    Tone tone;
    const char* requirement;
};

// Table cases read by what they check in test lists, not as bytes.
void PrintTo(const KindCase& c, std::ostream* os) { *os << c.symbol; }

class AlertKindTable : public ::testing::TestWithParam<KindCase> {};

TEST_P(AlertKindTable, SymbolColourAndRequirement)
{
    const KindCase& c = GetParam();
    EXPECT_EQ(AlertPresentation::symbol(c.kind), QString::fromUtf8(c.symbol));
    EXPECT_EQ(AlertPresentation::tone(c.kind), c.tone);
    EXPECT_EQ(requirement(c.kind), QString::fromUtf8(c.requirement));
}

// gtest needs a unique name for each case, made of letters, digits and underscores. The kind alone
// is enough here because each kind has a single row; a second row for one kind would clash.
INSTANTIATE_TEST_SUITE_P(
    EveryKind, AlertKindTable,
    ::testing::Values(KindCase{AlertKind::fullyCharged, "battery.100percent", Tone::electric,
                               "Requiere nivel de batería medido o manual."},
                      KindCase{AlertKind::lowBattery, "battery.25percent", Tone::orange,
                               "Requiere nivel de batería medido o manual."},
                      KindCase{AlertKind::chargingStarted, "bolt.fill", Tone::electric,
                               "Requiere estado de carga informado por el dispositivo."},
                      KindCase{AlertKind::chargingEnded, "bolt.slash", Tone::electric,
                               "Requiere estado de carga informado por el dispositivo."},
                      KindCase{AlertKind::disconnected, "powerplug", Tone::orange,
                               "Requiere detectar la alimentación externa o la presencia del dispositivo."},
                      KindCase{AlertKind::highPower, "gauge.with.dots.needle.67percent", Tone::red,
                               "Solo con potencia medida (no estimada)."},
                      KindCase{AlertKind::highTemperature, "thermometer.high", Tone::red,
                               "Solo con una fuente de temperatura compatible. Este Mac puede no exponerla."},
                      KindCase{AlertKind::staleDevice, "clock.badge.exclamationmark", Tone::orange,
                               "Dispositivos manuales o detectados que dejan de actualizarse."}),
    [](const auto& info) { return caseIdentifier(storedForm(info.param.kind).toStdString()); });

// Covers the kinds without a rule. The four that have one are held to it by the ASSERT in
// StepWithinRange, so a kind that gains or loses a threshold has to change sides in both tests.
TEST(AlertThresholdTest, OnlyFourKindsHaveOne)
{
    for (AlertKind kind :
         {AlertKind::fullyCharged, AlertKind::chargingStarted, AlertKind::chargingEnded, AlertKind::disconnected})
        EXPECT_FALSE(threshold(kind).has_value()) << storedForm(kind).toStdString();
}

struct StepCase {
    AlertKind kind;
    double value;
    bool up;
    double expected;
};

// Kind, value and direction together tell the rows apart: lowBattery 20 up and lowBattery 20 down
// differ in the last word alone.
void PrintTo(const StepCase& c, std::ostream* os)
{
    *os << storedForm(c.kind).toStdString() << ' ' << c.value << (c.up ? " up" : " down");
}

class ThresholdSteps : public ::testing::TestWithParam<StepCase> {};

TEST_P(ThresholdSteps, StepWithinRange)
{
    const StepCase& c = GetParam();
    const auto rule = threshold(c.kind);
    ASSERT_TRUE(rule.has_value());
    // NaN equals nothing, not even itself, so this also proves that the NaN row comes back as a
    // real number.
    EXPECT_DOUBLE_EQ(rule->stepped(c.value, c.up), c.expected);
}

// The rows pin each rule's step and range: lowBattery 5 within 5 to 50, highPower 5 within 10 to
// 200, highTemperature 1 within 30 to 60, staleDevice 1 within 1 to 168. The step is taken before
// the clamp: 80 down is 75, then 50, where clamping first would end at 45. NaN stepped up lands on
// the top.
INSTANTIATE_TEST_SUITE_P(
    Ranges, ThresholdSteps,
    ::testing::Values(StepCase{AlertKind::lowBattery, 20, true, 25}, StepCase{AlertKind::lowBattery, 20, false, 15},
                      StepCase{AlertKind::lowBattery, 5, false, 5}, StepCase{AlertKind::lowBattery, 50, true, 50},
                      StepCase{AlertKind::lowBattery, 48, true, 50}, StepCase{AlertKind::highPower, 90, true, 95},
                      StepCase{AlertKind::highPower, 10, false, 10}, StepCase{AlertKind::highPower, 200, true, 200},
                      StepCase{AlertKind::highTemperature, 40, true, 41},
                      StepCase{AlertKind::highTemperature, 30, false, 30},
                      StepCase{AlertKind::highTemperature, 60, true, 60},
                      StepCase{AlertKind::staleDevice, 24, false, 23}, StepCase{AlertKind::staleDevice, 1, false, 1},
                      StepCase{AlertKind::staleDevice, 168, true, 168},
                      // A value stored outside the range comes back inside it.
                      StepCase{AlertKind::lowBattery, 80, false, 50}, StepCase{AlertKind::staleDevice, 0, true, 1},
                      StepCase{AlertKind::highPower, std::numeric_limits<double>::quiet_NaN(), true, 200}),
    PrintedName());

struct TowardCase {
    const char* name;
    AlertKind kind;
    double value;
    double target;
    double expected;
};

void PrintTo(const TowardCase& c, std::ostream* os) { *os << c.name; }

class ThresholdToward : public ::testing::TestWithParam<TowardCase> {};

TEST_P(ThresholdToward, StopsWhereARunOfPressesStops)
{
    const TowardCase& c = GetParam();
    // The optional is dereferenced unchecked, so rows here must use a kind that has a threshold.
    EXPECT_DOUBLE_EQ(threshold(c.kind)->toward(c.value, c.target), c.expected);
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// A move repeats whole steps and stops before passing the target: 20 toward 34 goes 25, 30 and
// stays, as 35 would pass it. Steps count from the value, not from multiples of the step, so 17
// toward 30 gives 22, 27. A start outside the range is brought in first, 80 to 50, and a NaN start
// becomes the bottom, 5, then 10, 15, 20 toward 22.
INSTANTIATE_TEST_SUITE_P(
    Targets, ThresholdToward,
    ::testing::Values(TowardCase{"UpOnTheGrid", AlertKind::lowBattery, 20, 35, 35},
                      TowardCase{"DownOnTheGrid", AlertKind::lowBattery, 20, 10, 10},
                      TowardCase{"UpStopsBeforePassing", AlertKind::lowBattery, 20, 34, 30},
                      TowardCase{"DownStopsBeforePassing", AlertKind::highPower, 90, 71, 75},
                      TowardCase{"LessThanAStepStays", AlertKind::lowBattery, 20, 24, 20},
                      TowardCase{"TheValueItselfStays", AlertKind::staleDevice, 24, 24, 24},
                      TowardCase{"OffTheGridKeepsItsOffset", AlertKind::lowBattery, 17, 30, 27},
                      TowardCase{"BeyondTheTopStopsAtIt", AlertKind::highTemperature, 40, 1000, 60},
                      TowardCase{"BelowTheBottomStopsAtIt", AlertKind::staleDevice, 24, -5, 1},
                      TowardCase{"InfinityStopsAtTheTop", AlertKind::highPower, 90, infinity, 200},
                      TowardCase{"NotANumberTakesNoStep", AlertKind::lowBattery, 20, notANumber, 20},
                      TowardCase{"FromAboveTheRangeStartsAtItsTop", AlertKind::lowBattery, 80, 40, 40},
                      TowardCase{"FromNotANumberStartsAtTheBottom", AlertKind::lowBattery, notANumber, 22, 20}),
    PrintedName());

struct LabelCase {
    AlertKind kind;
    double value;
    const char* label;
};

void PrintTo(const LabelCase& c, std::ostream* os) { *os << c.label; }

class ThresholdLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(ThresholdLabels, WholeValueBetweenPrefixAndUnit)
{
    const LabelCase& c = GetParam();
    EXPECT_EQ(threshold(c.kind)->label(c.value), QString::fromUtf8(c.label));
}

// Labels cut the fraction instead of rounding, so 40.7 reads 40 and -0.5 reads 0 without a minus
// sign. Thousands get no separator.
INSTANTIATE_TEST_SUITE_P(
    Labels, ThresholdLabels,
    ::testing::Values(LabelCase{AlertKind::lowBattery, 20, "< 20 %"}, LabelCase{AlertKind::highPower, 90, "> 90 W"},
                      LabelCase{AlertKind::highPower, 1234.9, "> 1234 W"},
                      LabelCase{AlertKind::highTemperature, 40.7, "> 40 °C"},
                      LabelCase{AlertKind::staleDevice, 24, "> 24 h"},
                      LabelCase{AlertKind::staleDevice, -0.5, "> 0 h"}),
    [](const auto& info) {
        // highPower and staleDevice have two rows each, so the value joins the kind to keep the
        // names unique.
        return caseIdentifier(
            QStringLiteral("%1 %2").arg(storedForm(info.param.kind)).arg(info.param.value).toStdString());
    });

// At an edge just the outward direction is refused; the way back into the range stays open.
TEST(AlertThresholdTest, EdgesCannotStepOutward)
{
    const auto low = *threshold(AlertKind::lowBattery);
    EXPECT_FALSE(low.canStep(5, false));
    EXPECT_TRUE(low.canStep(5, true));
    EXPECT_FALSE(low.canStep(50, true));
    EXPECT_TRUE(low.canStep(50, false));
    EXPECT_TRUE(low.canStep(20, false));
}

// The plural stays even for 1, and 1250 is written without a separator.
TEST(AlertLogTextTest, CountIsNeverSingular)
{
    EXPECT_EQ(eventCount(0), QStringLiteral("0 eventos"));
    EXPECT_EQ(eventCount(1), QStringLiteral("1 eventos"));
    EXPECT_EQ(eventCount(1250), QStringLiteral("1250 eventos"));
}

}  // namespace
