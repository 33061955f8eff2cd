#include "Features/Common/ChartStyle.h"

#include "DesignSystem/OC.h"

#include <QGraphicsLayout>
#include <QtCharts/QChart>
#include <QtCharts/QValueAxis>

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
    QPen grid = axis.gridLinePen();
    grid.setWidthF(0.5);
    grid.setColor(OC::Palette::stroke.color());
    axis.setGridLinePen(grid);
    axis.setLineVisible(false);
}

}  // namespace ChartStyle
