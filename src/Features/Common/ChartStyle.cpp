#include "Features/Common/ChartStyle.h"

#include "DesignSystem/OC.h"

#include <QGraphicsLayout>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>

namespace ChartStyle {

QChart* plainChart(const QMargins& margins)
{
    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(margins);
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::NoAnimation);
    return chart;
}

void styleValueAxis(QValueAxis& axis)
{
    // An explicit font: with the application's font inherited, the labels are
    // measured in one font and drawn in another, and come out cut to "…".
    axis.setLabelsFont(OC::Font::caption.font());
    axis.setLabelsColor(OC::Palette::textSecondary.color());
    styleGridLines(axis);
    axis.setLineVisible(false);
}

void styleGridLines(QAbstractAxis& axis)
{
    QPen grid = axis.gridLinePen();
    grid.setWidthF(0.5);
    grid.setColor(OC::Palette::stroke.color());
    axis.setGridLinePen(grid);
}

void addLine(QChart& chart, QLineSeries* series, const QColor& color, QAbstractAxis* xAxis, QAbstractAxis* yAxis)
{
    QPen pen(color);
    pen.setWidthF(2);
    series->setPen(pen);
    chart.addSeries(series);
    series->attachAxis(xAxis);
    series->attachAxis(yAxis);
}

void show(QChartView& view, QChart* chart)
{
    QChart* replaced = view.chart();
    view.setChart(chart);
    delete replaced;
}

namespace {

// An axis is never a point: a range of one instant is widened to a millisecond.
std::pair<double, double> ends(const TimeRange& range)
{
    const qint64 lower = toMSecs(range.lower);
    return {double(lower), double(std::max(toMSecs(range.upper), lower + 1))};
}

bool carries(QCategoryAxis& axis, const QList<TimeMarks::Mark>& marks)
{
    const QStringList labels = axis.categoriesLabels();
    if (labels.size() != marks.size())
        return false;
    for (qsizetype i = 0; i < marks.size(); ++i) {
        if (axis.endValue(labels[i]) != double(toMSecs(marks[i].time)) || !labels[i].startsWith(marks[i].label))
            return false;
    }
    return true;
}

}  // namespace

QCategoryAxis* timeAxis(const TimeRange& range, const QList<TimeMarks::Mark>& marks, QObject* parent)
{
    auto* axis = new QCategoryAxis(parent);
    axis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    axis->setTitleText(QStringLiteral("Hora"));
    axis->setTitleVisible(false);
    axis->setLabelsColor(OC::Palette::textSecondary.color());
    axis->setLabelsFont(OC::Font::caption.font());
    axis->setGridLineVisible(false);
    axis->setLineVisible(false);
    setTimeMarks(*axis, range, marks);
    return axis;
}

void setTimeMarks(QCategoryAxis& axis, const TimeRange& range, const QList<TimeMarks::Mark>& marks)
{
    const auto [lower, upper] = ends(range);
    // The dashboard moves its range every tick but its marks only every
    // stride; every change of the axis lays out each series again.
    if (carries(axis, marks)) {
        axis.setRange(lower, upper);
        return;
    }
    for (const QString& label : axis.categoriesLabels())
        axis.remove(label);
    axis.setStartValue(lower);
    for (const TimeMarks::Mark& mark : marks) {
        // Labels are the axis's keys: the hour a clock set back repeats
        // gets an invisible twin instead of no mark.
        QString label = mark.label;
        while (axis.categoriesLabels().contains(label))
            label.append(QChar(0x200B));
        axis.append(label, double(toMSecs(mark.time)));
    }
    axis.setRange(lower, upper);
}

}  // namespace ChartStyle
