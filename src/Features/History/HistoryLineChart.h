#pragma once

#include "Features/History/HistoryCharts.h"

#include <QtCharts/QChartView>

#include <functional>
#include <optional>
#include <utility>

// A line chart of the history screen (battery level, running energy): one
// line per given line in the chart colours, straight segments as in the
// power chart and automatic time marks; its legend is a row of its own.
class HistoryLineChart final : public QChartView {
    Q_OBJECT

public:
    struct Style {
        int height = 200;
        std::optional<std::pair<double, double>> yRange;  // none: from 0 (or below) to the highest value
        std::function<QString(double)> yLabel;            // text of a mark on the value axis
        QString yTitle;                                   // names the values for accessibility
    };

    HistoryLineChart(const QList<HistoryCharts::Line>& lines, const Style& style, QWidget* parent = nullptr);

    // Each line's colour and name, in the chart's order.
    static QWidget* legendRow(const QList<HistoryCharts::Line>& lines, QWidget* parent = nullptr);
};
