/*
 * Checks which power values the dashboard timeline accepts and what it makes of them: the current
 * total over the latest readings, the decision to show a chart, and the samples handed to it. One
 * rule runs through these tests: measured and calculated power is real, while estimated, manual or
 * missing power is left out. The total has no value when nothing real remains, so that unknown
 * power is not mistaken for 0 W.
 */
#include "Features/Dashboard/PowerTimelineSummary.h"

#include "Features/Support/ScreenRulesSupport.h"
#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

using namespace ScreenRulesSupport;

TEST(PowerTimelineSummary, CurrentTotalAddsRealInputPowerOfEveryReading)
{
    LocaleScope locale(LocaleScope::spanish());
    QHash<QString, DeviceReading> readings{
        {QStringLiteral("mac.internal"), reading(QStringLiteral("mac.internal"), 30.0, DataSource::calculated)},
        {QStringLiteral("usb.1"), reading(QStringLiteral("usb.1"), 4.5)},
        {QStringLiteral("usb.2"), reading(QStringLiteral("usb.2"), 7.0, DataSource::estimated)},
        {QStringLiteral("bt.3"), reading(QStringLiteral("bt.3"))},
    };
    // 30.0 calculated + 4.5 measured = 34.5; the estimated 7.0 and the reading without power add
    // nothing.
    EXPECT_EQ(PowerTimelineSummary::currentTotal(readings), 34.5);
    // The text of this total has no decimals, and the half goes up: 34.5 becomes 35.
    EXPECT_EQ(PowerTimelineSummary::currentTotalText(readings), QStringLiteral("35 W"));
}

TEST(PowerTimelineSummary, NoRealValueIsNotZero)
{
    QHash<QString, DeviceReading> readings{
        {QStringLiteral("usb.2"), reading(QStringLiteral("usb.2"), 7.0, DataSource::estimated)},
        {QStringLiteral("bt.3"), reading(QStringLiteral("bt.3"))},
    };
    // There are readings, but none with real power, so the sum is absent; adding from zero would
    // claim that nothing is being drawn.
    EXPECT_EQ(PowerTimelineSummary::currentTotal(readings), std::nullopt);
    EXPECT_EQ(PowerTimelineSummary::currentTotalText(readings), QStringLiteral("No disponible"));
    EXPECT_EQ(PowerTimelineSummary::currentTotalText({}), QStringLiteral("No disponible"));
    // A real reading of 0 W is a value.
    readings.insert(QStringLiteral("usb.4"), reading(QStringLiteral("usb.4"), 0.0));
    // The two earlier readings are still in the map, so it is the new one alone that turns "no
    // value" into zero.
    EXPECT_EQ(PowerTimelineSummary::currentTotal(readings), 0.0);
}

TEST(PowerTimelineSummary, TheChartNeedsTwoRealSamples)
{
    EXPECT_FALSE(PowerTimelineSummary::showsChart({}));
    // A single sample cannot make a line.
    EXPECT_FALSE(PowerTimelineSummary::showsChart({sample(0, QStringLiteral("Mac"), 20)}));
    EXPECT_TRUE(
        PowerTimelineSummary::showsChart({sample(0, QStringLiteral("Mac"), 20), sample(5, QStringLiteral("Mac"), 21)}));
    // Estimated, manual and missing power never count.
    EXPECT_FALSE(PowerTimelineSummary::showsChart(
        {sample(0, QStringLiteral("Mac"), 20), sample(1, QStringLiteral("Mac"), 20, DataSource::estimated),
         sample(2, QStringLiteral("Mac"), 20, DataSource::manual), sample(3, QStringLiteral("Mac"), std::nullopt)}));
    // Three samples but two real ones, which is just enough; a calculated value counts like a
    // measured one.
    EXPECT_TRUE(PowerTimelineSummary::showsChart({sample(0, QStringLiteral("Mac"), 20, DataSource::estimated),
                                                  sample(1, QStringLiteral("Mac"), 20),
                                                  sample(2, QStringLiteral("Mac"), 4, DataSource::calculated)}));
}

// The samples mix each kind of source, and both missing forms: no number at all, and a number
// marked unavailable.
TEST(PowerTimelineSummary, TheChartIsGivenOnlySamplesWithRealInputPower)
{
    const QList<PowerSample> samples{
        sample(0, QStringLiteral("iPhone"), 5),
        sample(1, QStringLiteral("Watch"), std::nullopt),
        sample(2, QStringLiteral("Kindle"), 3, DataSource::estimated),
        sample(3, QStringLiteral("Teclado"), 1, DataSource::manual),
        sample(4, QStringLiteral("Mac"), 30, DataSource::calculated),
        sample(5, QStringLiteral("Watch"), 2, DataSource::unavailable),
        sample(6, QStringLiteral("iPhone"), 6),
    };
    // The order of the window is kept. samples[5] has a number, 2 W, and is still dropped: its
    // source decides, not the presence of a number.
    EXPECT_EQ(PowerTimelineSummary::realSamples(samples), (QList<PowerSample>{samples[0], samples[4], samples[6]}));
    EXPECT_TRUE(PowerTimelineSummary::realSamples({}).isEmpty());
}
