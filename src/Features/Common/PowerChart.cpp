#include "Features/Common/PowerChart.h"

#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "Domain/Models/Clock.h"
#include "Features/Common/ChartScale.h"
#include "Features/Common/ChartStyle.h"
#include "Features/Common/PowerChartScale.h"
#include "Features/Common/TimeMarks.h"

#include <QtCharts/QAreaSeries>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QLegendMarker>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

namespace {

QList<QPointF> pointsOf(const PowerChartSeries& line)
{
    QList<QPointF> points;
    points.reserve(line.points.size());
    for (const auto& [time, watts] : line.points)
        points.append(QPointF(double(toMSecs(time)), watts));
    return points;
}

QLineSeries* lineOf(const PowerChartSeries& line, QObject* parent)
{
    auto* series = new QLineSeries(parent);
    // The legend lays out series names as rich text: a device name would
    // otherwise be markup, and an image in it a file the chart reads.
    series->setName(PlainText::forRichText(line.name));
    series->replace(pointsOf(line));
    return series;
}

// A mark every `timeStride` minutes of the user's clock, or round times the
// axis chooses, labelled in the user's locale.
QList<TimeMarks::Mark> timeMarks(const TimeRange& range, std::optional<int> strideMinutes)
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    if (strideMinutes && *strideMinutes > 0)
        return TimeMarks::every(range, *strideMinutes, zone);
    return TimeMarks::automatic(range, zone);
}

}  // namespace

PowerChartView::PowerChartView(Inputs inputs, QWidget* parent) : QChartView(parent), m_inputs(std::move(inputs))
{
    setUp();
    rebuild();
}

PowerChartView::PowerChartView(QList<PowerChartSeries> lines, Inputs inputs, QWidget* parent)
    : QChartView(parent), m_inputs(std::move(inputs))
{
    m_inputs.samples.clear();
    setUp();
    showLines(std::move(lines));
}

void PowerChartView::setUp()
{
    setObjectName(QStringLiteral("powerChart"));
    setAccessibleName(QStringLiteral("Potencia"));
    setRenderHint(QPainter::Antialiasing);
    setFixedHeight(m_inputs.height);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));
}

void PowerChartView::setSamples(QList<PowerSample> samples, std::optional<TimeRange> xDomain)
{
    m_inputs.samples = std::move(samples);
    m_inputs.xDomain = xDomain;
    rebuild();
}

void PowerChartView::setLines(QList<PowerChartSeries> lines, TimeRange xDomain)
{
    m_inputs.samples.clear();
    m_inputs.xDomain = xDomain;
    showLines(std::move(lines));
}

double PowerChartView::yTickInterval(double upper) { return ChartScale::niceStep(upper); }

void PowerChartView::rebuild() { showLines(PowerChart::series(m_inputs.samples, m_inputs.maxPoints)); }

void PowerChartView::showLines(QList<PowerChartSeries> lines)
{
    m_lines = std::move(lines);
    m_yUpper = PowerChart::yUpperBound(m_lines, m_inputs.yMax);
    m_xRange = PowerChart::xRange(m_inputs.samples, m_inputs.xDomain, Clock::system().now());
    if (!updateInPlace())
        buildChart();
}

QStringList PowerChartView::drawnSeries() const
{
    // What decides the chart's make-up: the lines by name and the area.
    QStringList names;
    const bool area = PowerChart::showsArea(m_lines);
    for (const PowerChartSeries& line : m_lines)
        names.append((area && !line.points.isEmpty() ? QStringLiteral("area:") : QString()) + line.name);
    return names;
}

bool PowerChartView::updateInPlace()
{
    // A new chart costs far more than new points: the dashboard refreshes
    // its chart every tick with the same devices.
    if (!m_yAxis || !m_xAxis || drawnSeries() != m_drawnSeries)
        return false;
    // Every axis change lays out each series again, and a moving hour
    // changes the time axis at every tick. An empty series is passed over,
    // so the old points go first; then the axes, only what moved; then each
    // series is laid out once, with its new points.
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        m_series.at(i)->clear();
        if (QAreaSeries* area = m_areas.at(i))
            area->upperSeries()->clear();
    }
    if (m_yAxis->max() != m_yUpper || m_yAxis->min() != 0) {
        m_yAxis->setRange(0, m_yUpper);
        m_yAxis->setTickInterval(yTickInterval(m_yUpper));
    }
    ChartStyle::setTimeMarks(*m_xAxis, m_xRange, timeMarks(m_xRange, m_inputs.timeStride));
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        const QList<QPointF> points = pointsOf(m_lines.at(i));
        m_series.at(i)->replace(points);
        if (QAreaSeries* area = m_areas.at(i))
            area->upperSeries()->replace(points);
    }
    return true;
}

void PowerChartView::buildChart()
{
    m_series.clear();
    m_areas.clear();

    // Room on the right for half of the last time label, centred on its mark.
    auto* chart = ChartStyle::plainChart(QMargins(0, 0, 24, 0));

    auto* yAxis = new QValueAxis(chart);
    yAxis->setTitleText(QStringLiteral("Potencia"));
    yAxis->setTitleVisible(false);
    yAxis->setRange(0, m_yUpper);
    yAxis->setTickType(QValueAxis::TicksDynamic);
    yAxis->setTickAnchor(0);
    yAxis->setTickInterval(yTickInterval(m_yUpper));
    // "%d" truncates to whole watts, as the marks read.
    yAxis->setLabelFormat(QStringLiteral("%d W"));
    ChartStyle::styleValueAxis(*yAxis);
    chart->addAxis(yAxis, Qt::AlignLeft);

    QCategoryAxis* xAxis = ChartStyle::timeAxis(m_xRange, timeMarks(m_xRange, m_inputs.timeStride), chart);
    chart->addAxis(xAxis, Qt::AlignBottom);

    const bool area = PowerChart::showsArea(m_lines);
    for (const PowerChartSeries& line : m_lines) {
        const QColor color = OC::Palette::seriesColor(std::size_t(line.colorIndex)).color();
        QAreaSeries* fill = nullptr;
        if (area && !line.points.isEmpty()) {
            fill = new QAreaSeries(lineOf(line, chart), nullptr);
            fill->setName(PlainText::forRichText(line.name));
            QLinearGradient gradient = OC::Palette::chartFill.gradient(QRectF(0, 0, 1, 1));
            gradient.setCoordinateMode(QGradient::ObjectBoundingMode);
            fill->setBrush(gradient);
            fill->setPen(Qt::NoPen);
            chart->addSeries(fill);
            fill->attachAxis(xAxis);
            fill->attachAxis(yAxis);
        }
        QLineSeries* series = lineOf(line, chart);
        ChartStyle::addLine(*chart, series, color, xAxis, yAxis);
        m_series.append(series);
        m_areas.append(fill);
    }
    m_yAxis = yAxis;
    m_xAxis = xAxis;
    m_drawnSeries = drawnSeries();

    QLegend* legend = chart->legend();
    legend->setVisible(PowerChart::showsLegend(m_lines));
    legend->setLabelColor(OC::Palette::textSecondary.color());
    legend->setAlignment(Qt::AlignBottom);
    for (QLegendMarker* marker : legend->markers())
        if (marker->series()->type() == QAbstractSeries::SeriesTypeArea)
            marker->setVisible(false);

    ChartStyle::show(*this, chart);
}
