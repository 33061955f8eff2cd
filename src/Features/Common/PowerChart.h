#pragma once

#include "Features/Common/PowerChartSeries.h"

#include <QtCharts/QChartView>

#include <optional>

class QAreaSeries;
class QCategoryAxis;
class QLineSeries;
class QValueAxis;

// The line chart of real input power over time shared by the screens: one
// line per device name, thinned to a point budget, a soft area under a
// single line and a legend from two lines on. Built whole from its inputs;
// the caller makes a new one (or calls setSamples or setLines) when its
// samples change.
class PowerChartView final : public QChartView {
    Q_OBJECT

public:
    struct Inputs {
        QList<PowerSample> samples;  // ascending time
        int height = 220;
        int maxPoints = 400;
        std::optional<double> yMax;
        std::optional<int> timeStride;  // minutes between x marks
        std::optional<TimeRange> xDomain;
    };

    explicit PowerChartView(Inputs inputs, QWidget* parent = nullptr);
    // From lines already made from samples (`inputs.samples` is ignored),
    // for a caller that keeps its lines from one update to the next.
    PowerChartView(QList<PowerChartSeries> lines, Inputs inputs, QWidget* parent = nullptr);

    void setSamples(QList<PowerSample> samples, std::optional<TimeRange> xDomain);
    void setLines(QList<PowerChartSeries> lines, TimeRange xDomain);
    const QList<PowerChartSeries>& lines() const { return m_lines; }
    double yUpperBound() const { return m_yUpper; }
    std::optional<double> yMax() const { return m_inputs.yMax; }
    TimeRange xRange() const { return m_xRange; }

    // Spacing of the y marks: the round step (1, 2 or 5 times a power of
    // ten) giving nearest five intervals up to `upper`.
    static double yTickInterval(double upper);

private:
    void setUp();
    void rebuild();
    void showLines(QList<PowerChartSeries> lines);
    bool updateInPlace();
    void buildChart();
    QStringList drawnSeries() const;

    Inputs m_inputs;
    QList<PowerChartSeries> m_lines;
    double m_yUpper = 10;
    TimeRange m_xRange{};
    // Parts of the current chart, owned by it.
    QValueAxis* m_yAxis = nullptr;
    QCategoryAxis* m_xAxis = nullptr;
    QList<QLineSeries*> m_series;
    QList<QAreaSeries*> m_areas;  // per line; null where it has no area
    QStringList m_drawnSeries;
};
