/*
 * Builds a complete chart in its constructor: the points are thinned first, then the axes and the
 * line are made from the thinned list. There is no way to update it, so new data or new colours
 * need a new widget. The time range comes from the first and last points, which must therefore
 * arrive in time order.
 */
#include "Features/Devices/BatteryLevelChart.h"

#include "DesignSystem/OC.h"
#include "Domain/Services/StatisticsCalculator.h"
#include "Features/Common/ChartStyle.h"

#include <QDateTime>
#include <QLocale>
#include <QtCharts/QChart>
#include <QtCharts/QDateTimeAxis>
#include <QtCharts/QLegend>
#include <QtCharts/QLineSeries>
#include <QtCharts/QValueAxis>

BatteryLevelChart::BatteryLevelChart(const QList<std::pair<Timestamp, double>>& points, int height, QWidget* parent)
    : QChartView(parent), m_plotted(StatisticsCalculator::downsample(points, maxPoints))
{
    setObjectName(QStringLiteral("batteryLevelChart"));
    setAccessibleName(QStringLiteral("Nivel de batería"));
    setRenderHint(QPainter::Antialiasing);
    setFixedHeight(height);
    setFrameShape(QFrame::NoFrame);
    setStyleSheet(QStringLiteral("background: transparent"));

    auto* chart = ChartStyle::plainChart();
    chart->legend()->setVisible(false);

    auto* yAxis = new QValueAxis(chart);
    yAxis->setTitleText(QStringLiteral("Nivel"));
    yAxis->setTitleVisible(false);
    yAxis->setRange(0, 100);
    // "%d" keeps the whole part of a mark, as the marks read.
    yAxis->setLabelFormat(QStringLiteral("%d %%"));
    ChartStyle::styleValueAxis(*yAxis);
    chart->addAxis(yAxis, Qt::AlignLeft);

    auto* xAxis = new QDateTimeAxis(chart);
    xAxis->setTitleText(QStringLiteral("Hora"));
    xAxis->setTitleVisible(false);
    xAxis->setFormat(QLocale().timeFormat(QLocale::ShortFormat));
    xAxis->setLabelsColor(OC::Palette::textSecondary.color());
    xAxis->setGridLineVisible(false);
    xAxis->setLineVisible(false);
    // The axis needs a range wider than zero. Without points it runs from 0 to 1 ms; with a single
    // point at t it runs from t to t + 1 ms.
    const qint64 first = m_plotted.isEmpty() ? 0 : toMSecs(m_plotted.first().first);
    const qint64 last = m_plotted.isEmpty() ? 1 : toMSecs(m_plotted.last().first);
    xAxis->setRange(QDateTime::fromMSecsSinceEpoch(first), QDateTime::fromMSecsSinceEpoch(std::max(last, first + 1)));
    chart->addAxis(xAxis, Qt::AlignBottom);

    auto* series = new QLineSeries(chart);
    series->setName(QStringLiteral("Nivel de batería"));
    QList<QPointF> line;
    line.reserve(m_plotted.size());
    // A date-time axis places points by milliseconds since the epoch, so x must use the same unit
    // as the range above.
    for (const auto& [time, level] : m_plotted)
        line.append(QPointF(double(toMSecs(time)), level));
    series->replace(line);
    ChartStyle::addLine(*chart, series, OC::Palette::green.color(), xAxis, yAxis);
    ChartStyle::show(*this, chart);
}
