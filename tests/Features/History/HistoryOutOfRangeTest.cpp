/*
 * Overwrites one stored figure of a charging session with an odd or impossible value, opens the
 * history screen on that store and checks that tiles, session row and chart scales show what the
 * remaining figures give. The fixture builds the session, each case tampers with one row, and only
 * then is the store opened and the view loaded. Two further tests give such levels straight to the
 * text and line functions.
 */
#include "Features/History/HistoryView.h"

#include "Data/HistoryRepository.h"
#include "Features/Common/PowerChart.h"
#include "Features/History/HistoryCharts.h"
#include "Features/History/HistoryText.h"
#include "Features/Support/HostileStoreScreen.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"
#include "Support/Deadline.h"

#include <QLabel>
#include <QTest>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChartView>

#include <gtest/gtest.h>

#include <cmath>

using namespace ViewTest;
using namespace HostileNumbers;

namespace {

struct Case {
    const char* name;
    const char* column;  // of the sixth of eleven samples (the first for a level)
    HostileStore::Number stored;
    const char* peak;   // the peak tile
    const char* level;  // the session's level cell
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case;
// failures then print the name and not raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// An iPad charging at 10 W from 40 % to 50 %, a sample a minute for ten
// minutes an hour ago; then one stored figure is overwritten.
class StoredSamples : public HostileStoreScreen, public ::testing::WithParamInterface<Case> {
protected:
    StoredSamples()
    {
        const qint64 first = toMSecs(Clock::system().now()) - 3'600'000;
        m_first = first;
        store.build([first](StoreContext& context) {
            QList<PowerSample> samples = HostileScenes::iPadCharging(first);
            double level = 40;  // rising to 50 %
            for (PowerSample& s : samples) {
                s.batteryLevel = level++;
                s.batteryLevelSource = DataSource::measured;
            }
            HistoryRepository(context).insert(samples);
        });
    }

    std::string rowOf(const char* column) const
    {
        // A level case hits the first sample because the session's level cell shows start and end:
        // losing the start gives "No disponible → 50 %". A power case hits the sixth, 300,000 ms
        // later, in the middle of the session, where an accepted value would distort both average
        // and peak.
        const qint64 at = std::string(column) == "batteryLevel" ? m_first : m_first + 5 * 60'000;
        return "timestamp = " + std::to_string(at);
    }

    static QString tile(const QWidget& view, int index)
    {
        const QWidget* found = view.findChild<QWidget*>(QStringLiteral("historyTile%1").arg(index));
        // A missing tile becomes a text, so the comparison fails with a readable message and no
        // null pointer is followed.
        return found ? found->accessibleName() : QStringLiteral("<no tile>");
    }

    static QStringList sessionCells(const QWidget& view)
    {
        QStringList cells;
        for (const QLabel* cell : view.findChildren<QLabel*>(QStringLiteral("sessionCell")))
            cells << cell->text();
        return cells;
    }

    qint64 m_first = 0;
};

TEST_P(StoredSamples, AreLeftOutOfTilesSessionsAndScales)
{
    // The row is found by its exact timestamp in milliseconds, which is why the fixture keeps the
    // first one. The change comes before open(), so the screen meets it as stored data.
    store.tamper("SampleRecord", GetParam().column, GetParam().stored, rowOf(GetParam().column));
    TestEnvironment env(store.open());
    withinDeadline(GetParam().name, [&] {
        HistoryView view(env);
        view.resize(1200, 900);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !view.isLoading(); }, 10'000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return view.findChild<QWidget*>(QStringLiteral("historyTiles")); }, 10'000));

        EXPECT_EQ(tile(view, 1), QStringLiteral("Potencia media: 10 W"));
        EXPECT_EQ(tile(view, 2), QStringLiteral("Pico: ") + QString::fromUtf8(GetParam().peak));
        const QStringList cells = sessionCells(view);
        // The fixed indices below need all seven cells, and a bad sample must not split the
        // session and add more.
        ASSERT_EQ(cells.size(), 7);
        EXPECT_EQ(cells[3], QString::fromUtf8(GetParam().level));
        EXPECT_EQ(cells[5], QStringLiteral("10 W"));
        EXPECT_EQ(cells[6], QString::fromUtf8(GetParam().peak));

        const auto* power = view.findChild<PowerChartView*>(QStringLiteral("powerChart"));
        ASSERT_NE(power, nullptr);
        // 11.5 is the 10 W peak plus 15 %. One accepted sample of 3 MW would raise the bound and
        // flatten the curve.
        EXPECT_DOUBLE_EQ(power->yUpperBound(), 11.5);
        const auto* battery = view.findChild<QChartView*>(QStringLiteral("batteryChart"));
        ASSERT_NE(battery, nullptr);
        const auto axes = battery->chart()->axes(Qt::Vertical);
        ASSERT_EQ(axes.size(), 1);
        const auto* levels = qobject_cast<const QCategoryAxis*>(axes[0]);
        ASSERT_NE(levels, nullptr);
        EXPECT_EQ(levels->min(), 0);
        EXPECT_EQ(levels->max(), 100);
        EXPECT_EQ(levels->count(), 6);
    });
}

// The peak stays at 10 W in each case because good power samples remain. Negative zero is the one
// stored level here that counts as valid: it reads 0 %, without a minus sign. The text "diez"
// covers a column that holds no number at all.
INSTANTIATE_TEST_SUITE_P(
    Stored, StoredSamples,
    ::testing::Values(Case{"PowerNotANumber", "inputPower", notANumber, "10 W", "40 % → 50 %"},
                      Case{"PowerInfinity", "inputPower", infinity, "10 W", "40 % → 50 %"},
                      Case{"PowerMinusInfinity", "inputPower", -infinity, "10 W", "40 % → 50 %"},
                      Case{"PowerHuge", "inputPower", 1e308, "10 W", "40 % → 50 %"},
                      Case{"PowerMinusHuge", "inputPower", -1e308, "10 W", "40 % → 50 %"},
                      Case{"PowerBeyondAMegawatt", "inputPower", 3e6, "10 W", "40 % → 50 %"},
                      Case{"PowerText", "inputPower", std::string("diez"), "10 W", "40 % → 50 %"},
                      Case{"LevelInfinity", "batteryLevel", infinity, "10 W", "No disponible → 50 %"},
                      Case{"LevelHuge", "batteryLevel", 1e308, "10 W", "No disponible → 50 %"},
                      Case{"LevelNegative", "batteryLevel", -5.0, "10 W", "No disponible → 50 %"},
                      Case{"LevelAboveFull", "batteryLevel", 150.0, "10 W", "No disponible → 50 %"},
                      Case{"LevelNegativeZero", "batteryLevel", -0.0, "10 W", "0 % → 50 %"}),
    CaseName());

TEST(HistoryOutOfRangeTexts, LevelsOutsideZeroToAHundredAreNotAvailable)
{
    LocaleScope spanish;
    for (const double level : {notANumber, infinity, -infinity, 1e308, -1e308, -5.0, 100.5})
        EXPECT_EQ(HistoryText::levelText(level), QStringLiteral("No disponible")) << level;
    // Negative zero compares equal to zero, so it is in range, but its sign must not reach the
    // text. The upper limit is inclusive: 100 is a level, 100.5 is not.
    EXPECT_EQ(HistoryText::levelText(-0.0), QStringLiteral("0 %"));
    EXPECT_EQ(HistoryText::levelText(100), QStringLiteral("100 %"));
}

TEST(HistoryOutOfRangeLines, BatteryLinesDrawOnlyLevels)
{
    QList<PowerSample> samples;
    for (const double level : {40.0, 150.0, -5.0, infinity, 45.0}) {
        PowerSample s;
        s.timestamp = timestampFromMSecs(1'700'000'000'000 + samples.size() * 60'000);
        s.deviceName = QStringLiteral("iPad");
        s.batteryLevel = level;
        samples.append(s);
    }
    const auto lines = HistoryCharts::batteryLines(samples);
    ASSERT_EQ(lines.size(), 1);
    // The three bad levels leave no placeholder and do not break the line: 40 and 45 become
    // neighbours in it.
    ASSERT_EQ(lines[0].points.size(), 2);
    EXPECT_EQ(lines[0].points[0].second, 40);
    EXPECT_EQ(lines[0].points[1].second, 45);
}

}  // namespace
