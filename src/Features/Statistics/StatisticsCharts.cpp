#include "Features/Statistics/StatisticsCharts.h"

#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "Features/Common/ChartLegend.h"
#include "Features/Common/ChartStyle.h"
#include "Features/Statistics/DailyEnergyChart.h"

#include <QVBoxLayout>

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLegend>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>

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
    return new DailyEnergyChart(bars, parent);
}

QWidget* distribution(const QList<DeviceShare>& shares, QWidget* parent)
{
    const StatisticsText::RingKey key = StatisticsText::ringKey(shares);
    const auto colorOf = [](qsizetype entry) { return OC::Palette::seriesColor(std::size_t(entry)); };

    QChart* chart = ChartStyle::plainChart();
    auto* series = new QPieSeries(chart);
    series->setName(QStringLiteral("Dispositivo"));
    constexpr double pieSize = 0.9;
    series->setPieSize(pieSize);
    series->setHoleSize(0.62 * pieSize);
    const QColor gap = OC::Palette::navy.color();
    for (qsizetype i = 0; i < shares.size(); ++i) {
        // Slice labels are laid out as rich text.
        QPieSlice* slice = series->append(PlainText::forRichText(shares.at(i).deviceName), shares.at(i).wattHours);
        slice->setColor(colorOf(key.nameOf.at(i)).color());
        // A stroke in the card's colour parts neighbouring sectors.
        QPen pen(gap);
        pen.setWidthF(1.5);
        slice->setPen(pen);
    }
    chart->addSeries(series);
    // The chart's own legend gives every entry the same share of one row,
    // which leaves no room for names from a few devices on: the legend is
    // laid out under the ring instead, one entry per name.
    chart->legend()->setVisible(false);

    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("distributionRing"));
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        viewOf(chart, 180, QStringLiteral("distributionChart"), QStringLiteral("Distribución por dispositivo"), box));
    QList<ChartLegend::Entry> entries;
    for (qsizetype entry = 0; entry < key.names.size(); ++entry)
        entries.append({key.names.at(entry), colorOf(entry)});
    layout->addWidget(new ChartLegend(entries, box));
    return box;
}

}  // namespace StatisticsCharts
