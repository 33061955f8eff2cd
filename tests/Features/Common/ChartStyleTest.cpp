/*
 * Checks how a line is styled and attached to its axes, and who deletes a chart once another takes
 * its place in a view.
 */
#include "Features/Common/ChartStyle.h"

#include "DesignSystem/OC.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

TEST(ChartStyle, ALineIsTwoPixelsWideInItsColourOverBothAxes)
{
    QChart chart;
    auto* x = new QValueAxis(&chart);
    auto* y = new QValueAxis(&chart);
    chart.addAxis(x, Qt::AlignBottom);
    chart.addAxis(y, Qt::AlignLeft);
    auto* series = new QLineSeries(&chart);

    ChartStyle::addLine(chart, series, OC::Palette::green.color(), x, y);

    EXPECT_EQ(chart.series(), QList<QAbstractSeries*>{series});
    EXPECT_EQ(series->pen().color(), OC::Palette::green.color());
    EXPECT_EQ(series->pen().widthF(), 2.0);
    // The list compares in order, so the x axis has to be attached before the y axis.
    EXPECT_EQ(series->attachedAxes(), (QList<QAbstractAxis*>{x, y}));
}

TEST(ChartStyle, ShowingANewChartDeletesTheOneReplaced)
{
    QChartView view;
    // QChartView gives up ownership of its old chart when a new one is set, so without a delete in
    // show each replaced chart would leak. The QPointer turns null when its chart is destroyed.
    const QPointer<QChart> first = view.chart();  // the view's own empty chart
    auto* second = new QChart;
    ChartStyle::show(view, second);
    EXPECT_EQ(view.chart(), second);
    EXPECT_TRUE(first.isNull());

    const QPointer<QChart> replaced = second;
    ChartStyle::show(view, new QChart);
    EXPECT_TRUE(replaced.isNull());
}
