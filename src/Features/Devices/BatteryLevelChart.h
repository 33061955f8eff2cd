#pragma once

#include "Domain/Models/Timestamp.h"

#include <QList>
#include <QtCharts/QChartView>

#include <utility>

// A device's battery level over time: one green line on a fixed 0–100 %
// scale, thinned to a point budget, drawn with the same straight segments as
// the power chart. Built whole from its points.
class BatteryLevelChart final : public QChartView {
    Q_OBJECT

public:
    static constexpr int maxPoints = 300;

    BatteryLevelChart(const QList<std::pair<Timestamp, double>>& points, int height, QWidget* parent = nullptr);

    // The points drawn, after thinning.
    const QList<std::pair<Timestamp, double>>& plotted() const { return m_plotted; }

private:
    QList<std::pair<Timestamp, double>> m_plotted;
};
