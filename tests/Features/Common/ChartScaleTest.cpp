/*
 * Checks the arithmetic that turns a range of values into a chart axis with a few marks, first
 * directly and then through the history charts that use it. Both routes end in expectSound, which
 * holds the rules for an axis whatever its input; the tables add exact ends and mark counts where
 * these are known. Axes in the parameterised tests are built inside withinDeadline, since a loop
 * that adds marks may fail by never ending rather than by giving a wrong answer.
 */
#include "Features/Common/ChartScale.h"
#include "Features/History/HistoryCharts.h"

#include "Support/CaseName.h"
#include "Support/Deadline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// What every axis must be, whatever it was built from.
void expectSound(const ChartScale::Axis& axis)
{
    // Both ends are checked for being finite before they are compared, and printed, since a NaN or
    // infinite end makes the later failures hard to read.
    EXPECT_TRUE(std::isfinite(axis.lower) && std::isfinite(axis.upper)) << axis.lower << " … " << axis.upper;
    EXPECT_LT(axis.lower, axis.upper);
    // Reading the first mark of an empty list is not allowed, so the check stops here. ASSERT
    // leaves only this helper; the calling test goes on.
    ASSERT_FALSE(axis.marks.isEmpty());
    EXPECT_LE(axis.marks.size(), ChartScale::maximumMarks);
    EXPECT_EQ(axis.marks.first(), axis.lower);
    for (qsizetype i = 0; i < axis.marks.size(); ++i) {
        EXPECT_TRUE(std::isfinite(axis.marks[i]));
        if (i > 0) {
            // Equal neighbours are allowed: at large values a small step can round to the same
            // double as the mark before it.
            EXPECT_GE(axis.marks[i], axis.marks[i - 1]);
        }
    }
}

struct AxisCase {
    const char* name;
    double lower;
    double upper;
    // When set, the ends move outwards to whole steps: 0 to 23 with a step of 5 becomes 0 to 25.
    // When clear, usable ends stay as given.
    bool widen;
    double expectedLower;
    double expectedUpper;
    qsizetype expectedMarks;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const AxisCase& c, std::ostream* os) { *os << c.name; }

class AxisEnds : public ::testing::TestWithParam<AxisCase> {};

TEST_P(AxisEnds, GiveAFiniteAxisWithFewMarks)
{
    const AxisCase& c = GetParam();
    const auto axis = withinDeadline(c.name, [&] { return ChartScale::axis(c.lower, c.upper, c.widen); });
    expectSound(axis);
    // DOUBLE_EQ allows a few units in the last place, so ends computed from steps need not match
    // to the last bit.
    EXPECT_DOUBLE_EQ(axis.lower, c.expectedLower);
    EXPECT_DOUBLE_EQ(axis.upper, c.expectedUpper);
    EXPECT_EQ(axis.marks.size(), c.expectedMarks);
}

// Expected marks count both ends. For -3 to 7 the widened axis is -4 to 8 in steps of 2, which
// gives 7 marks. Infinite and huge ends are held to 1e15 either way, so -1e15 to 1e15 in steps of
// 5e14 gives 5. An upper end that is NaN, equal to the lower one or below it is replaced by one
// above the lower end, as 10 to 0 becomes 10 to 20.
INSTANTIATE_TEST_SUITE_P(
    Ends, AxisEnds,
    ::testing::Values(
        AxisCase{"PercentRange", 0, 100, false, 0, 100, 6}, AxisCase{"WidenedToWholeSteps", 0, 23, true, 0, 25, 6},
        AxisCase{"BelowZeroWidened", -3, 7, true, -4, 8, 7}, AxisCase{"BothNotANumber", nan, nan, true, 0, 1, 6},
        AxisCase{"UpperNotANumber", 4, nan, false, 4, 8, 5}, AxisCase{"BothInfinite", -inf, inf, false, -1e15, 1e15, 5},
        AxisCase{"UpperInfinite", 0, inf, true, 0, 1e15, 6}, AxisCase{"LowerInfinite", -inf, 0, true, -1e15, 0, 6},
        AxisCase{"HugeSpan", -1e308, 1e308, true, -1e15, 1e15, 5}, AxisCase{"HugeTop", 0, 1e308, true, 0, 1e15, 6},
        AxisCase{"ZeroSpan", 5, 5, false, 5, 10, 6}, AxisCase{"ReversedEnds", 10, 0, false, 10, 20, 6},
        AxisCase{"ZeroSpanAtTheEnd", 1e15, 1e15, false, 1e15, 2e15, 6}),
    CaseName());

// The old mark loop added the step until it passed the top: a step too
// small to move a large end never got there.
TEST(AxisMarks, AStepTooSmallToMoveTheEndsStillEnds)
{
    // Doubles near 1e14 lie 0.015625 apart. A fifth of that, about 0.003, added to 1e14 rounds
    // back to 1e14, so repeated adding would stand still.
    const auto axis = withinDeadline("tiny span", [] { return ChartScale::axis(1e14, 1e14 + 0.01, false); });
    expectSound(axis);
}

TEST(AxisMarks, NiceStepsAreRoundAndPositive)
{
    EXPECT_EQ(ChartScale::niceStep(100), 20);
    EXPECT_EQ(ChartScale::niceStep(23), 5);
    EXPECT_EQ(ChartScale::niceStep(0.9), 0.2);
    // A span that gives no usable step yields 1, so callers can divide by the result or add it
    // without a check of their own.
    for (const double span : {0.0, -5.0, nan, inf, -inf})
        EXPECT_EQ(ChartScale::niceStep(span), 1) << span;
    EXPECT_TRUE(std::isfinite(ChartScale::niceStep(std::numeric_limits<double>::max())));
    // Dividing the smallest positive double by a number of marks can round to zero, and the step
    // must stay above it.
    EXPECT_GT(ChartScale::niceStep(std::numeric_limits<double>::denorm_min()), 0);
}

TEST(AxisMarks, TopsAreFiniteAndDrawable)
{
    EXPECT_EQ(ChartScale::top(42, 1), 42);
    // The second argument stands in when the value is zero, negative or NaN. Positive infinity and
    // 1e308 are cut to largestValue instead, as they still mean a large value.
    EXPECT_EQ(ChartScale::top(0, 1), 1);
    EXPECT_EQ(ChartScale::top(-5, 1), 1);
    EXPECT_EQ(ChartScale::top(nan, 1), 1);
    EXPECT_EQ(ChartScale::top(inf, 1), ChartScale::largestValue);
    EXPECT_EQ(ChartScale::top(1e308, 1), ChartScale::largestValue);
}

struct LineCase {
    const char* name;
    QList<double> values;
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.name; }

class HistoryAxis : public ::testing::TestWithParam<LineCase> {};

// Points lie one minute apart in the order given, so only the values differ between lines.
HistoryCharts::Line lineOf(const QList<double>& values)
{
    HistoryCharts::Line line{QStringLiteral("iPad"), {}};
    for (qsizetype i = 0; i < values.size(); ++i)
        line.points.append({timestampFromMSecs(1'700'000'000'000 + i * 60'000), values[i]});
    return line;
}

// A history chart's values with one out-of-range figure among 10 and 20 Wh.
TEST_P(HistoryAxis, IsFiniteWithFewMarksWhateverTheValues)
{
    const QList<HistoryCharts::Line> lines{lineOf(GetParam().values)};
    // With nullopt there is no fixed range, and the axis has to come from the values.
    const auto axis = withinDeadline(GetParam().name, [&] { return HistoryCharts::valueAxis(lines, std::nullopt); });
    expectSound(axis);
    // The bounds are loose because a huge value may stretch the axis; zero and the ordinary 10 and
    // 20 must stay inside it.
    EXPECT_LE(axis.lower, 0);
    EXPECT_GE(axis.upper, 20);
}

// In HugeOfBothSigns each value is finite, but their difference, 2e308, overflows a double to
// infinity.
INSTANTIATE_TEST_SUITE_P(Values, HistoryAxis,
                         ::testing::Values(LineCase{"Ordinary", {10, 20}}, LineCase{"NotANumber", {10, nan, 20}},
                                           LineCase{"Infinity", {10, inf, 20}},
                                           LineCase{"MinusInfinity", {10, -inf, 20}}, LineCase{"Huge", {10, 1e308, 20}},
                                           LineCase{"HugeOfBothSigns", {-1e308, 10, 20, 1e308}},
                                           LineCase{"NegativeZero", {-0.0, 10, 20}}),
                         CaseName());

TEST(HistoryAxisValues, ThatAreNotFiniteTakeNoPartInTheScale)
{
    const QList<HistoryCharts::Line> plain{lineOf({10, 20})};
    const QList<HistoryCharts::Line> hostile{lineOf({10, nan, inf, -inf, 20})};
    EXPECT_EQ(HistoryCharts::valueAxis(hostile, std::nullopt), HistoryCharts::valueAxis(plain, std::nullopt));
    EXPECT_EQ(HistoryCharts::valueAxis(plain, std::nullopt).upper, 20);
    // A given range decides the axis in place of the values, so 0 to 100 comes back with a mark
    // every 20.
    const auto percent = HistoryCharts::valueAxis(hostile, std::pair(0.0, 100.0));
    EXPECT_EQ(percent.lower, 0);
    EXPECT_EQ(percent.upper, 100);
    EXPECT_EQ(percent.marks, (QList<double>{0, 20, 40, 60, 80, 100}));
}

}  // namespace
