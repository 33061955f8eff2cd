/*
 * Builds PowerChartView widgets from samples and reads back the Qt Charts objects inside them:
 * series, legend, axis limits and mark labels. Later tests call setSamples on a living view, which
 * keeps its QChart while the set of lines stays the same and gets another once a device joins. A
 * view updated that way must draw the same pixels as one constructed with the final data. Each
 * test makes its own views, but the default locale and the TZ variable belong to the whole
 * process, so tests that touch them put them back or work in a child process.
 */
#include "Features/Common/PowerChart.h"
#include "Support/CaseName.h"

#include "Features/Support/ScreenRulesSupport.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

#include <gtest/gtest.h>

using ScreenRulesSupport::sample;

namespace {

int countOf(const QChart& chart, QAbstractSeries::SeriesType type)
{
    int count = 0;
    for (const QAbstractSeries* series : chart.series())
        count += series->type() == type ? 1 : 0;
    return count;
}

// Sets the samples and the height only; the other inputs keep their defaults. Tests that need a
// stride, an axis maximum or a domain fill the whole aggregate in order instead.
PowerChartView::Inputs inputsOf(QList<PowerSample> samples, int height)
{
    PowerChartView::Inputs inputs;
    inputs.samples = std::move(samples);
    inputs.height = height;
    return inputs;
}

}  // namespace

TEST(PowerChartView, SingleLineGetsAnAreaAndNoLegend)
{
    // The highest point is 8.5 W, and 1.15 × 8.5 = 9.775 stays under the floor, so the axis must
    // end at 10.
    PowerChartView chart(
        inputsOf({sample(0, QStringLiteral("iPhone"), 4), sample(60, QStringLiteral("iPhone"), 8.5)}, 220));
    EXPECT_EQ(chart.height(), 220);
    ASSERT_NE(chart.chart(), nullptr);
    EXPECT_EQ(countOf(*chart.chart(), QAbstractSeries::SeriesTypeLine), 1);
    EXPECT_EQ(countOf(*chart.chart(), QAbstractSeries::SeriesTypeArea), 1);
    EXPECT_FALSE(chart.chart()->legend()->isVisible());
    // value(0) gives null for an empty list and qobject_cast gives null for another kind of axis,
    // so either surprise stops at the assertion below, before the pointer is used.
    const auto* y = qobject_cast<QValueAxis*>(chart.chart()->axes(Qt::Vertical).value(0));
    ASSERT_NE(y, nullptr);
    EXPECT_DOUBLE_EQ(y->max(), 10.0);
    EXPECT_DOUBLE_EQ(y->min(), 0.0);
}

TEST(PowerChartView, TwoLinesGetALegendAndNoArea)
{
    // The samples of "b" come first, but "A" sorts before it, so the first series in the chart
    // must be "A". The bound follows the highest line: 1.15 × 100 = 115.
    PowerChartView chart(inputsOf({sample(0, QStringLiteral("b"), 4), sample(10, QStringLiteral("A"), 100),
                                   sample(60, QStringLiteral("b"), 5), sample(70, QStringLiteral("A"), 90)},
                                  150));
    EXPECT_EQ(countOf(*chart.chart(), QAbstractSeries::SeriesTypeLine), 2);
    EXPECT_EQ(countOf(*chart.chart(), QAbstractSeries::SeriesTypeArea), 0);
    EXPECT_TRUE(chart.chart()->legend()->isVisible());
    EXPECT_EQ(chart.chart()->series().first()->name(), QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(chart.yUpperBound(), 115.0);
}

TEST(PowerChartView, StrideMarksCoverTheWholeDomain)
{
    const Timestamp start = timestampFromMSecs(1'700'000'400'000);  // a whole 10 minutes
    const TimeRange hour{start, start + std::chrono::seconds(3600)};
    // The two samples lie a minute apart, so a range taken from them could hold at most one mark
    // of a 10-minute stride. Seven marks are possible only if they are laid over the given hour.
    PowerChartView chart(
        {{sample(400 + 3000, QStringLiteral("iPhone"), 4), sample(400 + 3060, QStringLiteral("iPhone"), 6)},
         220,
         400,
         60.0,
         10,
         hour});
    const auto* x = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(x->count(), 7);  // every 10 minutes, both ends included
    EXPECT_EQ(chart.xRange(), hour);
    // Head-room gives 1.15 × 6 = 6.9 and the floor is 10, so the maximum of 60 passed in decides.
    EXPECT_DOUBLE_EQ(chart.yUpperBound(), 60.0);
}

// The labels of a chart over an hour with a mark every 10 minutes, in the C locale.
static QString strideLabels(const TimeRange& hour)
{
    // Changes the default for the whole process and does not put it back. The one caller runs this
    // in a child process that exits right after.
    QLocale::setDefault(QLocale::c());
    PowerChartView chart(
        {{sample(0, QStringLiteral("iPhone"), 4), sample(60, QStringLiteral("iPhone"), 6)}, 220, 400, {}, 10, hour});
    auto* x = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
    // A wrong axis turns into text, so the caller's pattern fails with a readable message.
    return x ? x->categoriesLabels().join(u' ') : QStringLiteral("no axis");
}

TEST(PowerChartView, StrideMarksFollowTheClockOfTheUsersTimeZone)
{
    // A fresh process, so the time zone is the one set here.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In the threadsafe style the child starts the test program again and runs this test from its
    // beginning, so the lines above EXPECT_EXIT execute in both processes.
    const Timestamp start = timestampFromMSecs(1'710'050'400'000);  // 06:00 UTC, 11:45 in Kathmandu
    const TimeRange hour{start, start + std::chrono::seconds(3600)};
    // The child sets TZ before it builds the chart, and prints to stderr because that is the
    // stream EXPECT_EXIT matches. The brackets pin the whole list: the hour runs from 11:45 to
    // 12:45 on the local clock, so 11:50 must be the first mark and 12:40 the last. Steps counted
    // from the start would give 11:45, 11:55 and so on.
    EXPECT_EXIT(
        {
            qputenv("TZ", "Asia/Kathmandu");
            fprintf(stderr, "[%s]\n", qPrintable(strideLabels(hour)));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "\\[11:50 12:00 12:10 12:20 12:30 12:40\\]");
}

TEST(PowerChartView, MovingTheHourKeepsTheChartAndLabelsMarksInHoursAndMinutes)
{
    // The C locale's short time carries seconds; the marks never do.
    const QLocale previous;
    // previous was filled with the default locale before this call; the last line of the test sets
    // it again.
    QLocale::setDefault(QLocale::c());
    const Timestamp start = timestampFromMSecs(1'700'000'400'000);  // a whole 10 minutes
    // Moves both ends together, so the domain stays exactly 3600 seconds long.
    const auto hourFrom = [&](int seconds) {
        return TimeRange{start + std::chrono::seconds(seconds), start + std::chrono::seconds(3600 + seconds)};
    };
    QList<PowerSample> samples{sample(400 + 3000, QStringLiteral("iPhone"), 4),
                               sample(400 + 3060, QStringLiteral("iPhone"), 6)};
    PowerChartView chart({samples, 220, 400, std::nullopt, 10, hourFrom(0)});
    // Used only to compare identity. It is never dereferenced, which matters once the chart has
    // been replaced.
    const QChart* built = chart.chart();
    // Looks the axis up on every call, so the labels come from the axis in use even if an update
    // swapped it.
    const auto labelsOf = [&] {
        auto* x = qobject_cast<QCategoryAxis*>(chart.chart()->axes(Qt::Horizontal).value(0));
        return x ? x->categoriesLabels() : QStringList{QStringLiteral("<no axis>")};
    };
    const QStringList first = labelsOf();
    ASSERT_EQ(first.size(), 7);
    for (const QString& label : first)
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d$")).match(label).hasMatch())
            << label.toStdString();

    samples.append(sample(400 + 3063, QStringLiteral("iPhone"), 9));
    // The domain now runs from 0:03 to 60:03 after start. The mark at 0 is outside, those at 10 to
    // 60 minutes remain, and the next one at 70 is not reached.
    chart.setSamples(samples, hourFrom(3));
    EXPECT_EQ(chart.chart(), built);
    EXPECT_EQ(labelsOf(), first.mid(1));  // the first mark fell out of the hour
    EXPECT_EQ(chart.lines().first().points.size(), 3);
    // From 10:03 to 70:03 the marks fall at 20 to 70 minutes: six again, but ending on a label
    // that the first chart did not have.
    chart.setSamples(samples, hourFrom(603));
    EXPECT_EQ(labelsOf().size(), 6);
    EXPECT_NE(labelsOf().last(), first.last());

    // A second device changes the chart's make-up: it is built anew.
    samples.append(sample(400 + 3066, QStringLiteral("Kindle"), 3));
    chart.setSamples(samples, hourFrom(606));
    EXPECT_NE(chart.chart(), built);
    EXPECT_EQ(chart.lines().size(), 2);
    QLocale::setDefault(previous);
}

TEST(PowerChartView, OnlyEstimatedPowerDrawsNothing)
{
    // Neither source counts as real power, so the device keeps a line without points. Had the 30 W
    // been counted, the bound would be 34.5 instead of the floor of 10.
    PowerChartView chart(inputsOf({sample(0, QStringLiteral("iPhone"), 4, DataSource::estimated),
                                   sample(60, QStringLiteral("iPhone"), 30, DataSource::manual)},
                                  220));
    ASSERT_EQ(chart.lines().size(), 1);
    EXPECT_TRUE(chart.lines().first().points.isEmpty());
    EXPECT_EQ(countOf(*chart.chart(), QAbstractSeries::SeriesTypeArea), 0);
    EXPECT_FALSE(chart.chart()->legend()->isVisible());
    EXPECT_DOUBLE_EQ(chart.yUpperBound(), 10.0);
}

// upper is the axis top in watts and interval the distance expected between ticks.
struct IntervalCase {
    double upper;
    double interval;
};

class PowerChartTicks : public ::testing::TestWithParam<IntervalCase> {};

TEST_P(PowerChartTicks, RoundStepsNearestFiveIntervals)
{
    EXPECT_DOUBLE_EQ(PowerChartView::yTickInterval(GetParam().upper), GetParam().interval);
}

// For 115 W a step of 20 gives 5.75 intervals, nearer to five than 50 with 2.3 or 10 with 11.5.
// For 200 W a step of 50 gives four, where 20 would give ten. A top of 0 still gets a step of 1,
// so the interval is never zero.
INSTANTIATE_TEST_SUITE_P(Steps, PowerChartTicks,
                         ::testing::Values(IntervalCase{10, 2}, IntervalCase{23, 5}, IntervalCase{60, 10},
                                           IntervalCase{115, 20}, IntervalCase{200, 50}, IntervalCase{0, 1}),
                         [](const auto& info) {
                             // The tops in the table are whole numbers, so the cast loses nothing
                             // and the names stay distinct.
                             return caseIdentifier("up to " + std::to_string(int(info.param.upper)) + " W");
                         });

TEST(PowerChartView, UpdatedInPlaceDrawsAsBuiltAnew)
{
    const Timestamp start = timestampFromMSecs(1'700'000'400'000);
    const auto hourFrom = [&](int seconds) {
        return TimeRange{start + std::chrono::seconds(seconds), start + std::chrono::seconds(3600 + seconds)};
    };
    const QString iPhone = QStringLiteral("iPhone");
    const QString kindle = QStringLiteral("Kindle");
    // before and after must name the same devices: a new one would replace the chart, and the
    // identity check in the loop would stop the test.
    struct Case {
        const char* what;
        QList<PowerSample> before;
        QList<PowerSample> after;
        int shift;  // seconds the hour moves between them
    };
    // With no maximum given, the first case lifts the axis top from 10 to 1.15 × 9 = 10.35 and the
    // second to 1.15 × 25 = 28.75, while also dropping a sample. The third stays at 10 but moves
    // the hour by a full stride, so the number of marks stays the same and their labels change.
    const QList<Case> cases{
        {"one line over its area, moved by a tick",
         {sample(400 + 3000, iPhone, 4), sample(400 + 3060, iPhone, 6)},
         {sample(400 + 3000, iPhone, 4), sample(400 + 3060, iPhone, 6), sample(400 + 3063, iPhone, 9)},
         3},
        {"two lines, the axis top raised",
         {sample(400 + 2000, iPhone, 4), sample(400 + 2100, kindle, 3), sample(400 + 3000, iPhone, 6)},
         {sample(400 + 2100, kindle, 3), sample(400 + 3000, iPhone, 6), sample(400 + 3300, kindle, 25)},
         30},
        {"two lines, the marks moved on",
         {sample(400 + 3000, iPhone, 4), sample(400 + 3000, kindle, 5)},
         {sample(400 + 3000, iPhone, 4), sample(400 + 3000, kindle, 5), sample(400 + 3600, iPhone, 7),
          sample(400 + 3600, kindle, 2)},
         600},
    };
    // A fixed size makes two images comparable. Showing the view and processing events lets
    // pending layout work finish before the pixels are taken.
    const auto drawn = [](PowerChartView& chart) {
        chart.resize(640, 220);
        chart.show();
        QCoreApplication::processEvents();
        return chart.grab().toImage();
    };
    for (const Case& c : cases) {
        PowerChartView updated({c.before, 220, 400, std::nullopt, 10, hourFrom(0)});
        // Draws the old state first, so the update starts from a chart that is already laid out
        // and shown, as on a live screen.
        drawn(updated);
        const QChart* built = updated.chart();
        updated.setSamples(c.after, hourFrom(c.shift));
        // Without the same QChart the pixel comparison would set two freshly built charts side by
        // side and say nothing about updating in place.
        ASSERT_EQ(updated.chart(), built) << c.what;
        PowerChartView anew({c.after, 220, 400, std::nullopt, 10, hourFrom(c.shift)});
        EXPECT_EQ(updated.lines(), anew.lines()) << c.what;
        EXPECT_TRUE(drawn(updated) == drawn(anew)) << c.what;
    }
}
