/*
 * Checks that the daily energy chart marks the edge of each day at any width, while the labels are
 * thinned to fit the plot area. The marks can be read from the axis straight after construction,
 * but the labels only after the chart has been shown and laid out, which is why layOut comes
 * before those checks. Widening the same chart again shows that thinning loses nothing.
 */
#include "Features/Statistics/DailyEnergyChart.h"

#include "Support/LocaleScope.h"

#include <QApplication>
#include <QTest>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

#include <gtest/gtest.h>

namespace {

// `days` days of 1 Wh from 1 March 2026, in UTC.
StatisticsText::DailyBars days(int count)
{
    QList<std::pair<Timestamp, double>> daily;
    // Each entry is a UTC midnight and is grouped in UTC, so `count` entries give `count` bars.
    for (int day = 0; day < count; ++day)
        daily.append({fromDateTime(QDateTime(QDate(2026, 3, 1).addDays(day), QTime(0, 0), QTimeZone::utc())), 1.0});
    return StatisticsText::dailyBars(daily, QTimeZone::utc(), LocaleScope::spanish());
}

// The chart laid out `width` wide.
void layOut(DailyEnergyChart& chart, int width)
{
    chart.resize(width, chart.height());
    chart.show();
    // The upper limit rejects a plot area left from a wider layout: after 2400, one still wider
    // than 500 does not pass.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return chart.chart()->plotArea().width() > 0 && chart.chart()->plotArea().width() < width; }, 2000));
    QApplication::processEvents();
}

qsizetype shownCount(const DailyEnergyChart& chart)
{
    // Hidden labels stay in the list as empty strings, so they are subtracted from its size.
    return chart.shownLabels().size() - chart.shownLabels().count(QString());
}

}  // namespace

TEST(DailyEnergyChart, EveryDayHasAMarkWhateverLabelsShow)
{
    DailyEnergyChart chart(days(30));
    const QValueAxis& marks = chart.dayMarks();
    EXPECT_EQ(marks.tickType(), QValueAxis::TicksDynamic);
    EXPECT_DOUBLE_EQ(marks.tickInterval(), 1.0);
    // Bars are centred on whole numbers, so marks at halves fall between days: day 0 lies between
    // -0.5 and 0.5, and day 29 ends at 29.5.
    EXPECT_DOUBLE_EQ(marks.tickAnchor(), -0.5);
    EXPECT_DOUBLE_EQ(marks.min(), -0.5);
    EXPECT_DOUBLE_EQ(marks.max(), 29.5);
    EXPECT_TRUE(marks.isGridLineVisible());
    EXPECT_FALSE(marks.labelsVisible());
}

TEST(DailyEnergyChart, LabelsEveryDayWhenThereIsRoomAndThinsThemOnlyWhenNot)
{
    DailyEnergyChart week(days(7));
    layOut(week, 900);
    EXPECT_EQ(week.shownLabels(), days(7).labels);

    DailyEnergyChart month(days(30));
    layOut(month, 2400);
    EXPECT_EQ(shownCount(month), 30);
    layOut(month, 500);
    const qsizetype narrow = shownCount(month);
    EXPECT_GT(narrow, 1);
    EXPECT_LT(narrow, 30);
    EXPECT_EQ(month.shownLabels().first(), QStringLiteral("1 mar"));
    // Widened again, every label is back.
    layOut(month, 2400);
    EXPECT_EQ(shownCount(month), 30);
}
