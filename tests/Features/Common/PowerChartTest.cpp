/*
 * Pins the arithmetic and grouping behind the power chart without creating a widget: the top of
 * the vertical axis, the lines made from samples, the axis labels and the horizontal range. The
 * bound cases build their lines by hand, while the series tests send raw samples through
 * PowerChart::series with a budget of 400 points and look at the names, colours and points that
 * come out. One test joins the two halves by handing thinned lines to yUpperBound. The tests share
 * no state, so they can run in any order.
 */
#include "Features/Common/PowerChartScale.h"
#include "Features/Common/PowerChartSeries.h"
#include "Support/CaseName.h"

#include "Features/Support/ScreenRulesSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ScreenRulesSupport::sample;

namespace {

// Each inner list holds the watts of one line. An empty yMax stands for a chart without a
// charger's total, and upper is the axis top expected from both.
struct BoundCase {
    QList<QList<double>> lines;
    std::optional<double> yMax;
    double upper;
};

class PowerChartBound : public ::testing::TestWithParam<BoundCase> {};

}  // namespace

TEST_P(PowerChartBound, LeavesHeadroomAboveTheHighestPlottedPoint)
{
    // Times restart for each line and rise by a second, so {5, 20} becomes points at 1000 and 2000
    // ms. Only the values matter to the expected bound.
    QList<PowerChartSeries> lines;
    for (const auto& values : GetParam().lines) {
        PowerChartSeries s;
        qint64 t = 0;
        for (const double v : values)
            s.points.append({timestampFromMSecs(t += 1000), v});
        lines.append(s);
    }
    // The expected bound is the largest of 10, yMax and 1.15 times the highest point: 95 W with a
    // 100 W charger gives 109.25. The products are rounded in binary, hence the comparison with a
    // small tolerance.
    EXPECT_DOUBLE_EQ(PowerChart::yUpperBound(lines, GetParam().yMax), GetParam().upper);
}

// The last case passes NaN as yMax and expects 1.15 × 20 = 23, as without a charger. Comparisons
// with NaN are false, so std::max would return either NaN or the number depending on the order of
// its arguments.
INSTANTIATE_TEST_SUITE_P(Bounds, PowerChartBound,
                         ::testing::Values(BoundCase{{{5, 20}}, std::nullopt, 23.0},  // 1.15 × 20
                                           BoundCase{{{6}}, std::nullopt, 10.0},      // never below 10 W
                                           BoundCase{{{8.5}}, std::nullopt, 10.0},    // 9.775 is below 10
                                           BoundCase{{{100}}, std::nullopt, 115.0},
                                           BoundCase{{{95}}, 100.0, 109.25},     // head-room beats the charger
                                           BoundCase{{{50}}, 200.0, 200.0},      // the charger's total beats the points
                                           BoundCase{{}, 60.0, 60.0},            // no points: the larger of 10 and yMax
                                           BoundCase{{{}}, std::nullopt, 10.0},  // a line without points
                                           BoundCase{{{3}, {40}}, std::nullopt, 46.0},  // the highest of every line
                                           BoundCase{{{20}}, std::numeric_limits<double>::quiet_NaN(), 23.0}),
                         [](const auto& info) {
                             const BoundCase& c = info.param;
                             std::string text;
                             for (const auto& line : c.lines) {
                                 text += " line";
                                 for (const double v : line)
                                     text += ' ' + QString::number(v).toStdString();
                             }
                             // An optional holding NaN still has a value, so that case is named
                             // with a charger.
                             text += c.yMax ? " charger " + QString::number(*c.yMax).toStdString() : " no charger";
                             return caseIdentifier(text);
                         });

TEST(PowerChartSeries, OneLinePerDeviceNameFromRealPowerOnly)
{
    auto twin = sample(2, QStringLiteral("iPhone"), 6.0);
    twin.deviceKey = QStringLiteral("usb.other");  // another device with the same name
    // Of the four iPhone samples only 5 W and 6 W become points: the estimate and the missing
    // value drop out. A calculated value counts as real power, a manual one does not.
    const QList<PowerSample> samples{
        sample(1, QStringLiteral("iPhone"), 5.0),
        twin,
        sample(3, QStringLiteral("iPhone"), 7.0, DataSource::estimated),
        sample(4, QStringLiteral("iPhone"), std::nullopt),
        sample(5, QStringLiteral("Reloj"), 2.0, DataSource::manual),
        sample(6, QStringLiteral("Mac"), 30.0, DataSource::calculated),
    };
    const auto lines = PowerChart::series(samples, 400);
    ASSERT_EQ(lines.size(), 3);
    // Capitals come first by code point, so iPhone is last although its samples came first.
    EXPECT_EQ(lines[0].name, QStringLiteral("Mac"));
    EXPECT_EQ(lines[1].name, QStringLiteral("Reloj"));
    EXPECT_EQ(lines[2].name, QStringLiteral("iPhone"));
    EXPECT_EQ(lines[0].points.size(), 1);
    EXPECT_TRUE(lines[1].points.isEmpty());  // a line that draws nothing still counts
    ASSERT_EQ(lines[2].points.size(), 2);
    EXPECT_EQ(lines[2].points[0].second, 5.0);
    EXPECT_EQ(lines[2].points[1].second, 6.0);
    EXPECT_FALSE(PowerChart::showsArea(lines));
    EXPECT_TRUE(PowerChart::showsLegend(lines));
}

TEST(PowerChartSeries, NamesSortByCodePointsOfTheirComposedForm)
{
    // Both spellings must be composed before comparing. Left as E plus accent, the second would
    // sort under plain E, ahead of "Zeta". Once composed, the two differ only in the final 2, so
    // the shorter name goes first.
    const QString composed = QStringLiteral("\u00C9clair");      // É as one code point
    const QString decomposed = QStringLiteral("E\u0301clair2");  // É as E + accent
    // UTF-16 stores U+1F50C as a surrogate pair starting with D83D, which is below E000. Comparing
    // code units would therefore put this name before the private-use one; comparing code points
    // puts it after.
    const QString astral = QStringLiteral("\U0001F50C enchufe");
    const QString privateUse = QStringLiteral("\uE000 privado");
    QList<PowerSample> samples;
    for (const QString& name : {QStringLiteral("zeta"), astral, QStringLiteral("Zeta"), decomposed, privateUse,
                                composed, QStringLiteral("alfa")})
        samples.append(sample(samples.size(), name, 5.0));
    const auto lines = PowerChart::series(samples, 400);
    QStringList names;
    for (const auto& l : lines)
        names << l.name;
    // Capitals before lower case; composed É (U+00C9) after "z"; U+E000 before U+1F50C.
    EXPECT_EQ(names, (QStringList{QStringLiteral("Zeta"), QStringLiteral("alfa"), QStringLiteral("zeta"), composed,
                                  decomposed, privateUse, astral}));
}

TEST(PowerChartSeries, ColoursFollowTheSortedOrderAndStartAgainAfterSix)
{
    // The names arrive in reverse, so colours handed out by arrival would fail: "h" comes first
    // but must get index 1. With eight lines the indexes run 0 to 5, then 0 for "g" and 1 for "h".
    QList<PowerSample> samples;
    for (const char* name : {"h", "g", "f", "e", "d", "c", "b", "a"})
        samples.append(sample(samples.size(), QString::fromLatin1(name), 1.0));
    const auto lines = PowerChart::series(samples, 400);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines[0].name, QStringLiteral("a"));
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].colorIndex, i % 6) << i;
}

TEST(PowerChartSeries, ASingleLineGetsTheAreaAndNoLegend)
{
    const auto lines = PowerChart::series({sample(0, QStringLiteral("Mac"), 20), sample(60, QStringLiteral("Mac"), 25)},
                                          400);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].colorIndex, 0);
    EXPECT_TRUE(PowerChart::showsArea(lines));
    EXPECT_FALSE(PowerChart::showsLegend(lines));
}

TEST(PowerChartSeries, EachLineIsThinnedToTheBudgetOnItsOwn)
{
    // Mac gets 1000 samples cycling through 10 to 16 W, and iPad 300 mixed in among the first of
    // them. A budget shared between the lines would cut iPad too; one per line leaves it whole.
    QList<PowerSample> samples;
    for (int i = 0; i < 1000; ++i) {
        samples.append(sample(i * 5, QStringLiteral("Mac"), 10.0 + i % 7));
        if (i < 300)
            samples.append(sample(i * 5, QStringLiteral("iPad"), 8.0));
    }
    const auto lines = PowerChart::series(samples, 400);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].name, QStringLiteral("Mac"));
    EXPECT_LE(lines[0].points.size(), 400);
    // The lower limit keeps the thinning from being much coarser than the budget demands.
    EXPECT_GT(lines[0].points.size(), 300);
    EXPECT_EQ(lines[1].points.size(), 300);  // under the budget: drawn as it is
    // The bound follows the averaged points, not the raw peak of 16 W × 1.15.
    double highest = 0;
    for (const auto& p : lines[0].points)
        highest = std::max(highest, p.second);
    EXPECT_DOUBLE_EQ(PowerChart::yUpperBound(lines, std::nullopt), std::max(10.0, highest * 1.15));
    // A 16 W sample comes once in every seven, so averaging it with a neighbour lands below 16.
    // Keeping a single raw peak would fail here.
    EXPECT_LT(highest, 16.0);
}

TEST(PowerChartScale, YLabelsAreWholeWatts)
{
    EXPECT_EQ(PowerChart::yAxisLabel(20), QStringLiteral("20 W"));
    // The fraction is cut off, not rounded: 22.9 would otherwise read 23 W.
    EXPECT_EQ(PowerChart::yAxisLabel(22.9), QStringLiteral("22 W"));
    EXPECT_EQ(PowerChart::yAxisLabel(1500), QStringLiteral("1500 W"));
}

TEST(PowerChartScale, XRangeIsTheGivenDomainElseTheSamplesSpan)
{
    const Timestamp now = timestampFromMSecs(1'800'000'000'000);
    // The first sample has no power and the last is an estimate, yet they mark both ends of the
    // span. Counting real power alone would leave only the middle sample.
    const QList<PowerSample> samples{sample(0, QStringLiteral("a"), std::nullopt), sample(30, QStringLiteral("a"), 5),
                                     sample(90, QStringLiteral("b"), 2, DataSource::estimated)};
    const TimeRange hour{addSeconds(now, -3600), now};
    EXPECT_EQ(PowerChart::xRange(samples, hour, now), hour);
    // All samples count, also those without real power.
    EXPECT_EQ(PowerChart::xRange(samples, std::nullopt, now), (TimeRange{samples[0].timestamp, samples[2].timestamp}));
    // With neither a domain nor samples the range has zero length and sits at now.
    EXPECT_EQ(PowerChart::xRange({}, std::nullopt, now), (TimeRange{now, now}));
}
