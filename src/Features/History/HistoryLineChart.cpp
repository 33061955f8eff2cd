#include "Features/History/HistoryLineChart.h"

#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "Features/Common/ChartLegend.h"
#include "Features/Common/ChartStyle.h"
#include "Features/Common/TimeMarks.h"

#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>
#include <limits>

HistoryLineChart::HistoryLineChart(const QList<HistoryCharts::Line>& lines, const Style& style, QWidget* parent)
    : QChartView(parent)
{
    setRenderHint(QPainter::Antialiasing);
    setFixedHeight(style.height);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));

    // Room for the top mark's label, and on the right for half of a time
    // label centred on a mark near the end.
    auto* chart = ChartStyle::plainChart(QMargins(0, 8, 24, 0));

    qint64 first = std::numeric_limits<qint64>::max();
    qint64 last = std::numeric_limits<qint64>::min();
    for (const auto& line : lines) {
        for (const auto& [time, value] : line.points) {
            first = std::min(first, toMSecs(time));
            last = std::max(last, toMSecs(time));
        }
    }
    if (first > last)
        first = last = 0;

    // Marks with texts of their own, so that numbers follow the user's locale.
    const ChartScale::Axis scale = HistoryCharts::valueAxis(lines, style.yRange);
    auto* yAxis = new QCategoryAxis(chart);
    yAxis->setTitleText(style.yTitle);
    yAxis->setTitleVisible(false);
    yAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    yAxis->setStartValue(scale.lower);
    for (const double mark : scale.marks)
        yAxis->append(style.yLabel(mark), mark);
    yAxis->setRange(scale.lower, scale.upper);
    // A category axis lays its labels out in less room than a value axis
    // and would cut "120,0 Wh" down to "…".
    yAxis->setTruncateLabels(false);
    ChartStyle::styleValueAxis(*yAxis);
    chart->addAxis(yAxis, Qt::AlignLeft);

    const TimeRange span{timestampFromMSecs(first), timestampFromMSecs(last)};
    QCategoryAxis* xAxis = ChartStyle::timeAxis(span, TimeMarks::automatic(span, QTimeZone::systemTimeZone()), chart);
    chart->addAxis(xAxis, Qt::AlignBottom);

    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto* series = new QLineSeries(chart);
        // Series names are laid out as rich text, even for a hidden legend.
        series->setName(PlainText::forRichText(lines[i].name));
        QList<QPointF> points;
        points.reserve(lines[i].points.size());
        for (const auto& [time, value] : lines[i].points) {
            if (std::isfinite(value))
                points.append(QPointF(double(toMSecs(time)), value));
        }
        series->replace(points);
        ChartStyle::addLine(*chart, series, OC::Palette::seriesColor(std::size_t(i)).color(), xAxis, yAxis);
    }

    // The legend is drawn beside the chart (legendRow): a chart legend present
    // while the chart is laid out leaves the value labels cut to "…".
    chart->legend()->setVisible(false);
    ChartStyle::show(*this, chart);
}

QWidget* HistoryLineChart::legendRow(const QList<HistoryCharts::Line>& lines, QWidget* parent)
{
    QList<ChartLegend::Entry> entries;
    for (qsizetype i = 0; i < lines.size(); ++i)
        entries.append({lines[i].name, OC::Palette::seriesColor(std::size_t(i))});
    return new ChartLegend(entries, parent);
}
