/*
 * Runs one table of inputs through the Plausible rules, which either pass a figure on or turn it
 * into none. Each row holds a rule as a function pointer, the stored figure and the expected
 * outcome, so a single parameterized body covers all the rules. The rows cluster at the limits,
 * where a changed comparison would show first.
 */
#include "Domain/Models/Plausible.h"

#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// NaN compares false with everything, so a range check written as two rejections would let it
// through; the rows using it guard against that.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

using Rule = std::optional<double> (*)(std::optional<double>);

// A row expects none by leaving taken as nullopt; name becomes part of the generated test's name.
struct Case {
    const char* name;
    Rule rule;
    std::optional<double> stored;
    std::optional<double> taken;
};

class PlausibleFigures : public ::testing::TestWithParam<Case> {};

TEST_P(PlausibleFigures, AreTakenAndAnythingElseIsNone)
{
    const Case& c = GetParam();
    const auto taken = c.rule(c.stored);
    // This must stop the test on a mismatch, because the body then dereferences both optionals.
    ASSERT_EQ(taken.has_value(), c.taken.has_value());
    if (taken) {
        EXPECT_EQ(*taken, *c.taken);
        // -0.0 == 0 is true, so the equality above cannot notice a kept sign; only signbit tells
        // them apart.
        EXPECT_FALSE(std::signbit(*taken) && *taken == 0) << "a figure taken is never -0";
    }
}

// The rows fix the limits as inclusive: level takes 0 to 100, power -1e6 to 1e6 and amount 0 to
// 1e6, while finite refuses just NaN and the infinities. For example, power 1e6 passes and
// 1.0000001e6 becomes none.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PlausibleFigures,
    ::testing::Values(
        Case{"LevelNone", Plausible::level, std::nullopt, std::nullopt}, Case{"LevelEmpty", Plausible::level, 0, 0},
        Case{"LevelFull", Plausible::level, 100, 100}, Case{"LevelHalf", Plausible::level, 42.5, 42.5},
        Case{"LevelNegativeZero", Plausible::level, -0.0, 0},
        Case{"LevelAboveFull", Plausible::level, 100.5, std::nullopt},
        Case{"LevelNegative", Plausible::level, -1, std::nullopt},
        Case{"LevelNaN", Plausible::level, nan, std::nullopt},
        Case{"LevelInfinity", Plausible::level, inf, std::nullopt},
        Case{"LevelMinusInfinity", Plausible::level, -inf, std::nullopt},
        Case{"LevelHuge", Plausible::level, 1e308, std::nullopt}, Case{"PowerNegative", Plausible::power, -35.5, -35.5},
        Case{"PowerAtTheBound", Plausible::power, 1e6, 1e6}, Case{"PowerAtMinusTheBound", Plausible::power, -1e6, -1e6},
        Case{"PowerBeyondTheBound", Plausible::power, 1.0000001e6, std::nullopt},
        Case{"PowerNegativeZero", Plausible::power, -0.0, 0}, Case{"PowerHuge", Plausible::power, 1e308, std::nullopt},
        Case{"PowerMinusHuge", Plausible::power, -1e308, std::nullopt},
        Case{"PowerInfinity", Plausible::power, inf, std::nullopt},
        Case{"PowerMinusInfinity", Plausible::power, -inf, std::nullopt},
        Case{"PowerNaN", Plausible::power, nan, std::nullopt}, Case{"AmountZero", Plausible::amount, 0, 0},
        Case{"AmountNegativeZero", Plausible::amount, -0.0, 0}, Case{"AmountAtTheBound", Plausible::amount, 1e6, 1e6},
        Case{"AmountNegative", Plausible::amount, -5, std::nullopt},
        Case{"AmountHuge", Plausible::amount, 1e308, std::nullopt},
        Case{"AmountInfinity", Plausible::amount, inf, std::nullopt},
        Case{"AmountNaN", Plausible::amount, nan, std::nullopt}, Case{"FiniteHuge", Plausible::finite, -1e308, -1e308},
        Case{"FiniteNegativeZero", Plausible::finite, -0.0, 0},
        Case{"FiniteInfinity", Plausible::finite, inf, std::nullopt},
        Case{"FiniteNaN", Plausible::finite, nan, std::nullopt}),
    CaseName());

}  // namespace
