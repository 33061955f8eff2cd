/*
 * Draws daily watt-hours as bars and keeps the day labels from crowding. The constructor builds
 * the chart once from the bars it is given: the bar series, a label axis, a second bottom axis
 * that carries the day grid, and a value axis. After that only the labels change: placeLabels()
 * runs whenever the plot area changes and picks which days keep theirs. Both bottom axes must
 * cover the same range, or grid lines and labels would drift from the bars.
 */
#include "Features/Statistics/DailyEnergyChart.h"

#include "DesignSystem/OC.h"
#include "Features/Common/ChartScale.h"
#include "Features/Common/ChartStyle.h"

#include <QFontMetricsF>
#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QLegend>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

DailyEnergyChart::DailyEnergyChart(StatisticsText::DailyBars bars, QWidget* parent)
    : QChartView(parent), m_bars(std::move(bars))
{
    setObjectName(QStringLiteral("dailyEnergyChart"));
    setAccessibleName(QStringLiteral("Energía diaria"));
    setRenderHint(QPainter::Antialiasing);
    setFixedHeight(220);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));

    QChart* chart = ChartStyle::plainChart();
    chart->legend()->setVisible(false);

    auto* set = new QBarSet(QStringLiteral("Wh"));
    set->append(m_bars.wattHours);
    set->setColor(OC::Palette::electric.color());
    set->setBorderColor(OC::Palette::electric.color());
    auto* series = new QBarSeries(chart);
    series->append(set);
    series->setBarWidth(0.7);
    chart->addSeries(series);

    // Bars stand at 0, 1, 2 …: day i spans i - 0.5 … i + 0.5.
    const double first = -0.5;
    // Half a day of room at each end keeps the outer bars whole: 7 days give -0.5 to 6.5.
    const double last = double(m_bars.wattHours.size()) - 0.5;
    m_labels = new QCategoryAxis(chart);
    m_labels->setTitleText(QStringLiteral("Día"));
    m_labels->setTitleVisible(false);
    m_labels->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    m_labels->setLabelsFont(OC::Font::caption.font());
    m_labels->setLabelsColor(OC::Palette::textSecondary.color());
    m_labels->setGridLineVisible(false);
    m_labels->setLineVisible(false);
    m_labels->setRange(first, last);
    chart->addAxis(m_labels, Qt::AlignBottom);
    series->attachAxis(m_labels);

    // A grid line where each day begins, whichever labels show.
    m_days = new QValueAxis(chart);
    m_days->setRange(first, last);
    m_days->setTickType(QValueAxis::TicksDynamic);
    // Anchored at -0.5 with a step of 1, the lines fall at -0.5, 0.5, 1.5 and so on, between the
    // bars and not through them.
    m_days->setTickAnchor(first);
    m_days->setTickInterval(1);
    m_days->setLabelsVisible(false);
    m_days->setLineVisible(false);
    ChartStyle::styleGridLines(*m_days);
    chart->addAxis(m_days, Qt::AlignBottom);

    double highest = 0;
    for (const double wattHours : m_bars.wattHours) {
        // An infinite figure would otherwise become the top of the axis and flatten the other
        // bars.
        if (std::isfinite(wattHours))
            highest = std::max(highest, wattHours);
    }
    auto* yAxis = new QValueAxis(chart);
    yAxis->setTitleText(QStringLiteral("Wh"));
    yAxis->setTitleVisible(false);
    yAxis->setRange(0, ChartScale::top(highest, 1));
    // Rounds the range that is already set, so it has to come after setRange().
    yAxis->applyNiceNumbers();
    // "%d" truncates to whole watt-hours, whatever unit the tiles use.
    yAxis->setLabelFormat(QStringLiteral("%d Wh"));
    ChartStyle::styleValueAxis(*yAxis);
    chart->addAxis(yAxis, Qt::AlignLeft);
    series->attachAxis(yAxis);

    ChartStyle::show(*this, chart);

    // The width of the plot area decides how many labels fit, so they are placed now and again on
    // each change of that area.
    connect(chart, &QChart::plotAreaChanged, this, &DailyEnergyChart::placeLabels);
    placeLabels();
}

void DailyEnergyChart::placeLabels()
{
    const QFontMetricsF metrics(m_labels->labelsFont());
    double widest = 0;
    for (const QString& label : m_bars.labels)
        widest = std::max(widest, metrics.horizontalAdvance(label));
    const int stride = StatisticsText::labelStride(m_bars.labels.size(), chart()->plotArea().width(), widest);
    // m_stride starts at 0 and a stride is at least 1, so the first call gets past this test and
    // fills the axis.
    if (stride == m_stride)
        return;
    m_stride = stride;
    m_shown.clear();
    for (const QString& label : m_labels->categoriesLabels())
        m_labels->remove(label);
    // Categories must end at rising values, so the first one starts below day 0, whose label
    // stands at value 0.
    m_labels->setStartValue(-0.5);
    for (qsizetype day = 0; day < m_bars.labels.size(); ++day) {
        const QString& label = m_bars.labels.at(day);
        // With a stride of 3, days 0, 3 and 6 keep their labels; the others get an empty entry, so
        // m_shown still has one entry per day.
        const bool shown = day % stride == 0 && !label.isEmpty();
        m_shown.append(shown ? label : QString());
        if (shown)
            m_labels->append(label, double(day));
    }
}
