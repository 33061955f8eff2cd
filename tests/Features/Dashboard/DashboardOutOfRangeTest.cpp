/*
 * Checks that figures no battery or charger can have are left out of the dashboard, whether they
 * were stored or arrive as live readings. The parameterised suites share one scene: the fixture
 * builds a store, the test overwrites one column, and the store is then opened and drawn by a
 * DashboardView. That order matters, because the odd figure has to be in place before the
 * environment reads it. The plain tests skip the store and call the total, card text and chart
 * code directly, mixing impossible values with real ones and expecting the result the real ones
 * give alone.
 */
#include "Features/Common/ChartScale.h"
#include "Features/Common/PowerChart.h"
#include "Features/Common/PowerChartScale.h"
#include "Features/Dashboard/DashboardView.h"
#include "Features/Dashboard/DeviceLiveCardText.h"
#include "Features/Dashboard/PowerTimelineSummary.h"

#include "DesignSystem/Components/LevelBar.h"
#include "Features/Support/HostileStoreScreen.h"
#include "Features/Support/ScreenRulesSupport.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

using namespace ViewTest;
using namespace HostileNumbers;

namespace {

// One stored figure and the text the screen must show for it. The name becomes part of the test's
// name, so it has to be unique within its suite.
struct Case {
    const char* name;
    HostileStore::Number stored;
    const char* shown;
};

// GoogleTest finds this overload through the type's namespace and prints the case name instead of
// the raw bytes of the struct.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// A hand-entered power bank at 50 % on port C1 of the desk station, with an
// estimate of 7.5 W; then one stored figure is overwritten.
class DashboardOutOfRange : public HostileStoreScreen, public ::testing::WithParamInterface<Case> {
protected:
    DashboardOutOfRange()
    {
        store.build(
            [](StoreContext& context) { HostileScenes::onDeskPortC1(context, HostileScenes::powerBankAtHalf()); });
    }
};

// The empty subclass gives these tests a suite name of their own, and with it a parameter list
// separate from the one for estimates.
class StoredLevels : public DashboardOutOfRange {};

TEST_P(StoredLevels, ShowOnTheDeviceCardOnlyWithinZeroToAHundred)
{
    store.tamper("DeviceRecord", "manualBatteryLevel", GetParam().stored);
    TestEnvironment env(store.open());
    // The device card needs a live reading, which the tick supplies; without it the lookup of the
    // card below would fail.
    ASSERT_TRUE(env.tick());
    DashboardView view(env);
    const QWidget* card = child(view, "deviceLiveCard");
    ASSERT_NE(card, nullptr);
    EXPECT_EQ(child(*card, "BatteryIndicator")->accessibleName(), QString::fromUtf8(GetParam().shown));
    const auto* bar = child<LevelBar>(*card, "deviceCardLevel");
    ASSERT_NE(bar, nullptr);
    // Wrapping the literal in std::string makes this a comparison of characters; two const char
    // pointers would compare addresses.
    const bool hasLevel = GetParam().shown != std::string("No disponible");
    EXPECT_EQ(bar->fraction().has_value(), hasLevel) << "an empty bar without a level";
}

// A level outside 0 to 100 is dropped, not clamped: 150 gives no level instead of 100 %. Negative
// zero compares equal to 0, so it passes and must read "0 %" without a minus sign.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredLevels,
    ::testing::Values(Case{"NotANumber", notANumber, "No disponible"}, Case{"Infinity", infinity, "No disponible"},
                      Case{"MinusInfinity", -infinity, "No disponible"}, Case{"Huge", 1e308, "No disponible"},
                      Case{"MinusHuge", -1e308, "No disponible"}, Case{"Negative", -5.0, "No disponible"},
                      Case{"AboveFull", 150.0, "No disponible"}, Case{"Text", std::string("lleno"), "No disponible"},
                      Case{"NegativeZero", -0.0, "0 %"}, Case{"Full", 100.0, "100 %"}),
    CaseName());

class StoredEstimates : public DashboardOutOfRange {};

TEST_P(StoredEstimates, AreLeftOutOfTheChargerTotal)
{
    // The condition limits the overwrite to the row of port C1, the one holding the 7.5 W
    // estimate.
    store.tamper("PortAssignmentRecord", "estimatedWatts", GetParam().stored, "portID = 'C1'");
    TestEnvironment env(store.open());
    DashboardView view(env);
    ASSERT_NE(child(view, "chargerHeroCard"), nullptr);
    EXPECT_EQ(child(view, "heroKnownPower")->accessibleName(), QString::fromUtf8(GetParam().shown));
    const auto* bar = child<LevelBar>(view, "heroLevelBar");
    ASSERT_NE(bar, nullptr);
    // The bar may have no fraction at all; when it has one, it must still lie between 0 and 1.
    if (bar->fraction()) {
        EXPECT_GE(*bar->fraction(), 0);
        EXPECT_LE(*bar->fraction(), 1);
    }
}

// 1e308 is finite, so a test for infinity and NaN alone would let it through. The ordinary 7.5 is
// the control case: it shows that an overwritten estimate does reach the total.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredEstimates,
    ::testing::Values(Case{"NotANumber", notANumber, "No disponible"}, Case{"Infinity", infinity, "No disponible"},
                      Case{"MinusInfinity", -infinity, "No disponible"}, Case{"Huge", 1e308, "No disponible"},
                      Case{"Negative", -5.0, "No disponible"}, Case{"Text", std::string("doce"), "No disponible"},
                      Case{"NegativeZero", -0.0, "0,0 W"}, Case{"Ordinary", 7.5, "7,5 W"}),
    CaseName());

// Live readings from a system that misreports, before any widget.
TEST(DashboardOutOfRangeReadings, AreLeftOutOfTheCardAndTheTotal)
{
    LocaleScope spanish;
    auto wild = ScreenRulesSupport::reading(QStringLiteral("usb.1"), 1e308);
    wild.batteryLevel = SourcedValue::make(250, DataSource::measured, QStringLiteral("Sensor"));
    const QHash<QString, DeviceReading> readings{
        {QStringLiteral("usb.1"), wild},
        {QStringLiteral("usb.2"), ScreenRulesSupport::reading(QStringLiteral("usb.2"), 4.5)}};
    // Adding 4.5 to 1e308 would leave 1e308 unchanged in a double, so this text can appear only if
    // the wild reading is skipped.
    EXPECT_EQ(PowerTimelineSummary::currentTotalText(readings), QStringLiteral("4,5 W"));

    const auto device = ScreenRulesSupport::device(QStringLiteral("iPad"), DeviceCategory::tablet,
                                                   QStringLiteral("usb.1"));
    const auto text = DeviceLiveCardText::make(*device, wild, std::nullopt);
    // The 250 % level is dropped from both the text and the bar, not cut down to 100.
    EXPECT_EQ(text.batteryLevel, std::nullopt);
    EXPECT_EQ(text.levelFraction, std::nullopt);
}

// The power chart's axis with points no power can have among real ones.
TEST(DashboardOutOfRangeChart, KeepsTheAxisOfTheRealPoints)
{
    PowerChartSeries line{QStringLiteral("iPad"), {}, 0};
    for (const double watts : {20.0, infinity, -infinity, 1e308, notANumber, 5e6, 23.0})
        line.points.append({timestampFromMSecs(1'700'000'000'000 + line.points.size() * 30'000), watts});
    // The highest real point is 23, and the axis leaves 15 % above it: 23 * 1.15 = 26.45. Even the
    // finite 5e6 must not stretch it.
    EXPECT_DOUBLE_EQ(PowerChart::yUpperBound({line}, std::nullopt), 23 * 1.15);
    EXPECT_DOUBLE_EQ(PowerChart::yUpperBound({line}, infinity), 23 * 1.15);
    // With no lines the second argument alone sets the axis, and 1e300 is held at the largest
    // value the scale accepts.
    EXPECT_EQ(PowerChart::yUpperBound({}, 1e300), ChartScale::largestValue);

    QList<PowerSample> plain;
    // Gives 20, 21, 22 and 23 W at offsets 0, 30, 60 and 90, so the peak is again 23.
    for (int i = 0; i < 4; ++i)
        plain.append(ScreenRulesSupport::sample(i * 30, QStringLiteral("iPad"), 20.0 + i));
    QList<PowerSample> hostile = plain;
    for (const double watts : {infinity, -infinity, 1e308, -1e308, 5e6})
        hostile.append(ScreenRulesSupport::sample(200, QStringLiteral("iPad"), watts));
    const PowerChartView plainChart({plain, 220, 400, std::nullopt, std::nullopt, std::nullopt});
    const PowerChartView hostileChart({hostile, 220, 400, std::nullopt, std::nullopt, std::nullopt});
    // The first check compares with the chart of real samples; the second pins the number, so both
    // charts being wrong alike would not pass.
    EXPECT_DOUBLE_EQ(hostileChart.yUpperBound(), plainChart.yUpperBound());
    EXPECT_DOUBLE_EQ(hostileChart.yUpperBound(), 23 * 1.15);
}

}  // namespace
