/*
 * Checks that a power stored as an impossible value does not distort the statistics screen or its
 * energy axis. The first test writes good samples through the repository, overwrites one directly
 * in the table, opens the store and reads tiles, share and axis from a loaded view. The later ones
 * go below the screen: one gives the chart bad bars directly, the other checks that dailyBars
 * turns values that are not finite into zeros.
 */
#include "Features/Statistics/StatisticsView.h"

#include "Data/HistoryRepository.h"
#include "DesignSystem/Components/NumberText.h"
#include "Features/Common/ChartScale.h"
#include "Features/Statistics/StatisticsCharts.h"
#include "Features/Statistics/StatisticsText.h"
#include "Features/Support/HostileStoreScreen.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"
#include "Support/Deadline.h"

#include <QTest>
#include <QtCharts/QChartView>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

#include <cmath>

using namespace ViewTest;
using namespace HostileNumbers;

namespace {

// `name` serves as the test's name, its printed form and the label of its deadline; `stored` can
// hold a number or a text.
struct Case {
    const char* name;
    HostileStore::Number stored;
};

// GoogleTest finds this by its signature and prints the name in place of the raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// An iPad charging at 10 W, a sample a minute for ten minutes an hour ago;
// then the power of the sixth sample is overwritten.
class StoredPowers : public HostileStoreScreen, public ::testing::WithParamInterface<Case> {
protected:
    StoredPowers()
    {
        const qint64 first = toMSecs(Clock::system().now()) - 3'600'000;
        // Samples are a minute apart and the first is at minute 0, so the sixth is at minute 5.
        // The overwrite finds it by this exact millisecond.
        m_middle = first + 5 * 60'000;
        store.build(
            [first](StoreContext& context) { HistoryRepository(context).insert(HostileScenes::iPadCharging(first)); });
    }

    static QString tileValue(const QWidget& view, const char* tile)
    {
        const QWidget* found = view.findChild<QWidget*>(QString::fromLatin1(tile));
        // A tile that is not there gives a readable text that fails the comparison, where a null
        // pointer would end the whole run.
        const auto* value = found ? found->findChild<NumberText*>(QStringLiteral("value")) : nullptr;
        return value ? value->text() : QStringLiteral("<missing>");
    }

    qint64 m_middle = 0;
};

TEST_P(StoredPowers, AreLeftOutOfFiguresBarsAndShares)
{
    // The overwrite goes past the repository and has to happen before the store is opened for the
    // view, so the value is met on reading.
    store.tamper("SampleRecord", "inputPower", GetParam().stored, "timestamp = " + std::to_string(m_middle));
    TestEnvironment env(store.open());
    withinDeadline(GetParam().name, [&] {
        StatisticsView view(env);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoading(); }, 10'000));
        // The end of loading does not by itself mean the tiles exist, so they are waited for
        // before any is looked up.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return view.findChild<QWidget*>(QStringLiteral("statisticsTiles")); }, 10'000));
        // If the bad sample were counted, 2e6 would lift the peak and -1e308 would drag the
        // average down.
        EXPECT_EQ(tileValue(view, "averagePowerTile"), QStringLiteral("10 W"));
        EXPECT_EQ(tileValue(view, "peakPowerTile"), QStringLiteral("10 W"));

        // Ten minutes at 10 W, the gap left by the dropped sample bridged.
        const auto* share = view.findChild<NumberText*>(QStringLiteral("deviceEnergy"));
        ASSERT_NE(share, nullptr);
        // 10 W × 600 s / 3600 is 1.667 Wh, written with the Spanish comma.
        EXPECT_EQ(share->text(), QStringLiteral("1,67 Wh"));

        const auto* daily = view.findChild<QChartView*>(QStringLiteral("dailyEnergyChart"));
        ASSERT_NE(daily, nullptr);
        const auto axes = daily->chart()->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        const auto* wattHours = qobject_cast<const QValueAxis*>(axes[0]);
        ASSERT_NE(wattHours, nullptr);
        EXPECT_TRUE(std::isfinite(wattHours->max()));
        // The axis must reach the 1.67 Wh bar but not pass 10, so that the bar is neither cut off
        // nor flattened.
        EXPECT_GE(wattHours->max(), 10.0 * 600 / 3600);
        EXPECT_LE(wattHours->max(), 10);
    });
}

// The cases cover values that are not finite, finite ones far out of scale with either sign, an
// implausible 2 MW, and a text where a number belongs.
INSTANTIATE_TEST_SUITE_P(Stored, StoredPowers,
                         ::testing::Values(Case{"NotANumber", notANumber}, Case{"Infinity", infinity},
                                           Case{"MinusInfinity", -infinity}, Case{"Huge", 1e308},
                                           Case{"MinusHuge", -1e308}, Case{"BeyondAMegawatt", 2e6},
                                           Case{"Text", std::string("diez")}),
                         CaseName());

TEST(StatisticsOutOfRangeBars, TheDailyAxisStaysFiniteAndDrawable)
{
    for (const double wattHours : {infinity, notANumber, 1e300}) {
        // The bars are built by hand because dailyBars would turn infinity and NaN into 0, and
        // here the chart's own limit is tested. The good bar of 12.5 must still fit under the
        // axis.
        StatisticsText::DailyBars bars{{12.5, wattHours}, {QStringLiteral("1 ene"), QString()}};
        QWidget parent;
        const auto* chart = qobject_cast<QChartView*>(StatisticsCharts::dailyEnergy(bars, &parent));
        ASSERT_NE(chart, nullptr);
        const auto* axis = qobject_cast<const QValueAxis*>(chart->chart()->axes(Qt::Vertical).value(0));
        ASSERT_NE(axis, nullptr);
        EXPECT_TRUE(std::isfinite(axis->max())) << wattHours;
        EXPECT_LE(axis->max(), 2 * ChartScale::largestValue) << wattHours;
        EXPECT_GE(axis->max(), 12.5) << wattHours;
    }
}

TEST(StatisticsOutOfRangeBars, FiguresThatAreNotFiniteDrawNoBar)
{
    // The stamps are 86,400,000 ms apart, three days in a row, so no missing day is filled in. The
    // zeros expected below come from the two bad values, whose days keep their place.
    const QList<std::pair<Timestamp, double>> daily{{timestampFromMSecs(1'700'000'000'000), 12.5},
                                                    {timestampFromMSecs(1'700'086'400'000), infinity},
                                                    {timestampFromMSecs(1'700'172'800'000), notANumber}};
    const auto bars = StatisticsText::dailyBars(daily, QTimeZone::utc());
    EXPECT_EQ(bars.wattHours, (QList<double>{12.5, 0, 0}));
}

}  // namespace
