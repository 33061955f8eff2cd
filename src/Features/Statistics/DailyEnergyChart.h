#pragma once

#include "Features/Statistics/StatisticsText.h"

#include <QtCharts/QChartView>

class QCategoryAxis;
class QValueAxis;

// One electric bar per calendar day, watt-hours on a leading axis of whole
// Wh. Every day has its mark and grid line; day labels are thinned only
// where the chart is too narrow for all of them to stand apart.
class DailyEnergyChart final : public QChartView {
    Q_OBJECT

public:
    explicit DailyEnergyChart(StatisticsText::DailyBars bars, QWidget* parent = nullptr);

    // The day labels shown now, by day; empty for a day whose label is left out.
    QStringList shownLabels() const { return m_shown; }
    // The axis whose grid line marks each day.
    const QValueAxis& dayMarks() const { return *m_days; }

private:
    void placeLabels();

    StatisticsText::DailyBars m_bars;
    QCategoryAxis* m_labels = nullptr;
    QValueAxis* m_days = nullptr;
    QStringList m_shown;
    int m_stride = 0;
};
