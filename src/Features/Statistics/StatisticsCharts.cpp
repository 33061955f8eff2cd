#include "Features/Statistics/StatisticsCharts.h"

#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "Features/Common/ChartScale.h"
#include "Features/Common/ChartStyle.h"

#include <QtCharts/QBarSeries>
#include <QtCharts/QBarSet>
#include <QtCharts/QCategoryAxis>
#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QValueAxis>

#include <algorithm>
#include <cmath>

namespace StatisticsCharts {

namespace {

QChartView* viewOf(QChart* chart, int height, const QString& name, const QString& accessibleName, QWidget* parent)
{
    auto* view = new QChartView(chart, parent);
    view->setObjectName(name);
    view->setAccessibleName(accessibleName);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFixedHeight(height);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("background: transparent"));
    return view;
}

}  // namespace

QWidget* dailyEnergy(const StatisticsText::DailyBars& bars, QWidget* parent)
{
    QChart* chart = ChartStyle::plainChart();
    chart->legend()->setVisible(false);

    auto* set = new QBarSet(QStringLiteral("Wh"));
    set->append(bars.wattHours);
    set->setColor(OC::Palette::electric.color());
    set->setBorderColor(OC::Palette::electric.color());
    auto* series = new QBarSeries(chart);
    series->append(set);
    series->setBarWidth(0.7);
    chart->addSeries(series);

    // Bars stand at 0, 1, 2 …; a label and a grid line mark each labelled day.
    auto* xAxis = new QCategoryAxis(chart);
    xAxis->setTitleText(QStringLiteral("Día"));
    xAxis->setTitleVisible(false);
    xAxis->setLabelsPosition(QCategoryAxis::AxisLabelsPositionOnValue);
    xAxis->setStartValue(-0.5);
    for (qsizetype i = 0; i < bars.labels.size(); ++i)
        if (!bars.labels.at(i).isEmpty())
            xAxis->append(bars.labels.at(i), double(i));
    xAxis->setRange(-0.5, double(bars.wattHours.size()) - 0.5);
    xAxis->setLabelsColor(OC::Palette::textSecondary.color());
    xAxis->setGridLineColor(OC::Palette::stroke.color());
    xAxis->setLineVisible(false);
    chart->addAxis(xAxis, Qt::AlignBottom);
    series->attachAxis(xAxis);

    double highest = 0;
    for (const double wattHours : bars.wattHours) {
        if (std::isfinite(wattHours))
            highest = std::max(highest, wattHours);
    }
    auto* yAxis = new QValueAxis(chart);
    yAxis->setTitleText(QStringLiteral("Wh"));
    yAxis->setTitleVisible(false);
    yAxis->setRange(0, ChartScale::top(highest, 1));
    yAxis->applyNiceNumbers();
    // "%d" truncates to whole watt-hours, whatever unit the tiles use.
    yAxis->setLabelFormat(QStringLiteral("%d Wh"));
    ChartStyle::styleValueAxis(*yAxis);
    chart->addAxis(yAxis, Qt::AlignLeft);
    series->attachAxis(yAxis);

    return viewOf(chart, 220, QStringLiteral("dailyEnergyChart"), QStringLiteral("Energía diaria"), parent);
}

QWidget* distribution(const QList<DeviceShare>& shares, QWidget* parent)
{
    QChart* chart = ChartStyle::plainChart();
    auto* series = new QPieSeries(chart);
    series->setName(QStringLiteral("Dispositivo"));
    constexpr double pieSize = 0.9;
    series->setPieSize(pieSize);
    series->setHoleSize(0.62 * pieSize);
    const QColor gap = OC::Palette::navy.color();
    for (qsizetype i = 0; i < shares.size(); ++i) {
        // The legend lays out slice labels as rich text.
        QPieSlice* slice = series->append(PlainText::forRichText(shares.at(i).deviceName), shares.at(i).wattHours);
        slice->setColor(OC::Palette::series.at(std::size_t(i) % OC::Palette::series.size()).color());
        // A stroke in the card's colour parts neighbouring sectors.
        QPen pen(gap);
        pen.setWidthF(1.5);
        slice->setPen(pen);
    }
    chart->addSeries(series);
    QLegend* legend = chart->legend();
    legend->setVisible(true);
    legend->setAlignment(Qt::AlignBottom);
    legend->setLabelColor(OC::Palette::textSecondary.color());
    legend->setFont(OC::Font::caption.font());
    return viewOf(chart, 180, QStringLiteral("distributionChart"), QStringLiteral("Distribución por dispositivo"),
                  parent);
}

}  // namespace StatisticsCharts
