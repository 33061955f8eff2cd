/*
 * Draws power samples as a line chart over time, with a filled area where the lines call for one.
 * The constructor and setSamples() store the inputs and call rebuild(), which derives lines, upper
 * bound and time range, then builds a whole new chart and swaps it for the old one. Axes and
 * series belong to that chart, so no pointer to them may be kept across a rebuild. Times are
 * plotted as milliseconds since the epoch, on the axes and in the points alike.
 */
#include "Features/Dashboard/PowerChart.h"

#include "DesignSystem/OC.h"
#include "Domain/Models/Clock.h"
#include "Features/Dashboard/PowerChartScale.h"

#include <QGraphicsLayout>
#include <QLocale>
#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

#include <cmath>

namespace {

constexpr qint64 msecsPerMinute = 60'000;

QLineSeries* lineOf(const PowerChartSeries& line, QObject* parent)
{
    auto* series = new QLineSeries(parent);
    series->setName(line.name);
    QList<QPointF> points;
    points.reserve(line.points.size());
    for (const auto& [time, watts] : line.points)
        points.append(QPointF(double(toMSecs(time)), watts));
    // Handing over all points at once makes the series announce one change instead of one per
    // point.
    series->replace(points);
    return series;
}

QAbstractAxis* timeAxis(const TimeRange& range, std::optional<int> strideMinutes, QObject* parent)
{
    const QColor labels = OC::Palette::textSecondary.color();
    QAbstractAxis* axis = nullptr;
    const qint64 lower = toMSecs(range.lower);
    const qint64 upper = toMSecs(range.upper);
    if (strideMinutes && *strideMinutes > 0) {
        // A mark on every whole multiple of the stride inside the range,
        // labelled with the time of day in the user's locale.
        auto* category = new QCategoryAxis(parent);
        category->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
        category->setStartValue(double(lower));
        // Widened before multiplying, so a long stride cannot overflow int.
        const qint64 stride = qint64(*strideMinutes) * msecsPerMinute;
        const QLocale locale;
        // Rounds the lower end up to a multiple of the stride. With a stride of 900000 ms, 1000000
        // becomes 1800000, while 900000 stays as it is. Multiples count from the epoch in UTC, so
        // in a zone offset by half an hour, hourly marks fall on local half hours.
        for (qint64 mark = (lower + stride - 1) / stride * stride; mark <= upper; mark += stride) {
            const QTime time = QDateTime::fromMSecsSinceEpoch(mark).time();
            category->append(locale.toString(time, QLocale::ShortFormat), double(mark));
        }
        category->setRange(double(lower), double(upper));
        axis = category;
    } else {
        auto* dates = new QDateTimeAxis(parent);
        dates->setFormat(PowerChart::timeLabelFormat(range));
        // A range of no width is stretched to one millisecond, so the axis has a lower end below
        // its upper one.
        dates->setRange(QDateTime::fromMSecsSinceEpoch(lower), QDateTime::fromMSecsSinceEpoch(std::max(upper, lower + 1)));
        axis = dates;
    }
    axis->setTitleText(QStringLiteral("Hora"));
    axis->setTitleVisible(false);
    axis->setLabelsColor(labels);
    axis->setGridLineVisible(false);
    axis->setLineVisible(false);
    return axis;
}

} // namespace

PowerChartView::PowerChartView(Inputs inputs, QWidget* parent) : QChartView(parent), m_inputs(std::move(inputs))
{
    setObjectName(QStringLiteral("powerChart"));
    setAccessibleName(QStringLiteral("Potencia"));
    setRenderHint(QPainter::Antialiasing);
    setFixedHeight(m_inputs.height);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
    rebuild();
}

// Replaces samples and time domain together; height, stride and the other inputs stay. An absent
// domain also replaces an earlier one.
void PowerChartView::setSamples(QList<PowerSample> samples, std::optional<TimeRange> xDomain)
{
    m_inputs.samples = std::move(samples);
    m_inputs.xDomain = xDomain;
    rebuild();
}

double PowerChartView::yTickInterval(double upper)
{
    // Also catches NaN, which fails the comparison; the logarithm below needs a positive finite
    // number.
    if (!(upper > 0) || !std::isfinite(upper))
        return 1;
    // The round step whose number of intervals up to `upper` is nearest five.
    const double magnitude = std::pow(10.0, std::floor(std::log10(upper / 5)));
    // For an upper bound of 100, a fifth is 20 and the magnitude 10. The steps 10, 20, 50 and 100
    // give 10, 5, 2 and 1 intervals, so 20 wins. On a tie the strict comparison keeps the smaller
    // step.
    double best = magnitude;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        const double step = factor * magnitude;
        if (std::abs(upper / step - 5) < std::abs(upper / best - 5))
            best = step;
    }
    return best;
}

void PowerChartView::rebuild()
{
    // The lines come first, since the upper bound is worked out from them.
    m_lines = PowerChart::series(m_inputs.samples, m_inputs.maxPoints);
    m_yUpper = PowerChart::yUpperBound(m_lines, m_inputs.yMax);
    m_xRange = PowerChart::xRange(m_inputs.samples, m_inputs.xDomain, Clock::system().now());

    auto* chart = new QChart;
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->layout()->setContentsMargins(0, 0, 0, 0);
    chart->setAnimationOptions(QChart::NoAnimation);

    auto* yAxis = new QValueAxis(chart);
    yAxis->setTitleText(QStringLiteral("Potencia"));
    yAxis->setTitleVisible(false);
    yAxis->setRange(0, m_yUpper);
    // Marks are counted from the anchor at 0 in steps of the interval, so the bound need not be a
    // multiple: up to 70 they stand at 0, 20, 40 and 60.
    yAxis->setTickType(QValueAxis::TicksDynamic);
    yAxis->setTickAnchor(0);
    yAxis->setTickInterval(yTickInterval(m_yUpper));
    // "%d" truncates to whole watts, as the marks read.
    yAxis->setLabelFormat(QStringLiteral("%d W"));
    yAxis->setLabelsColor(OC::Palette::textSecondary.color());
    yAxis->setGridLineColor(OC::Palette::stroke.color());
    QPen grid = yAxis->gridLinePen();
    grid.setWidthF(0.5);
    grid.setColor(OC::Palette::stroke.color());
    yAxis->setGridLinePen(grid);
    yAxis->setLineVisible(false);
    chart->addAxis(yAxis, Qt::AlignLeft);

    QAbstractAxis* xAxis = timeAxis(m_xRange, m_inputs.timeStride, chart);
    chart->addAxis(xAxis, Qt::AlignBottom);

    const bool area = PowerChart::showsArea(m_lines);
    for (const PowerChartSeries& line : m_lines) {
        // Colours repeat once there are more lines than palette entries.
        const QColor color = OC::Palette::series.at(line.colorIndex % OC::Palette::series.size()).color();
        if (area && !line.points.isEmpty()) {
            // The fill gets a line object of its own, parented to the chart so that it lives as
            // long. With no lower series the area reaches down to the axis. It is added before the
            // stroke, which is then drawn on top.
            auto* fill = new QAreaSeries(lineOf(line, chart), nullptr);
            fill->setName(line.name);
            QLinearGradient gradient = OC::Palette::chartFill.gradient(QRectF(0, 0, 1, 1));
            // The gradient is given on a unit square and scales to the bounds of the filled shape.
            gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
            fill->setBrush(gradient);
            fill->setPen(Qt::NoPen);
            chart->addSeries(fill);
            fill->attachAxis(xAxis);
            fill->attachAxis(yAxis);
        }
        QLineSeries* series = lineOf(line, chart);
        QPen pen(color);
        pen.setWidthF(2);
        series->setPen(pen);
        // A series must be in the chart before it can be attached to the chart's axes.
        chart->addSeries(series);
        series->attachAxis(xAxis);
        series->attachAxis(yAxis);
    }

    QLegend* legend = chart->legend();
    legend->setVisible(PowerChart::showsLegend(m_lines));
    legend->setLabelColor(OC::Palette::textSecondary.color());
    legend->setAlignment(Qt::AlignBottom);
    // Fill and stroke carry the same name; hiding the fill's marker leaves one legend entry per
    // line.
    for (QLegendMarker* marker : legend->markers())
        if (marker->series()->type() == QAbstractSeries::SeriesTypeArea)
            marker->setVisible(false);

    // setChart() does not delete the chart it replaces, so the old one is deleted here, after the
    // view has let go of it.
    QChart* previous = this->chart();
    setChart(chart);
    delete previous;
}
