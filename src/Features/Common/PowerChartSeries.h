#pragma once

#include "Domain/Models/PowerSample.h"
#include "Domain/Models/Timestamp.h"

#include <QList>
#include <QString>

#include <utility>

// One line of the power chart: every sample that carries a device name, with
// real (measured or calculated) input power only, thinned to the chart's
// point budget.
struct PowerChartSeries {
    QString name;
    QList<std::pair<Timestamp, double>> points;
    int colorIndex = 0;  // into the six series colours, in sorted order

    bool operator==(const PowerChartSeries&) const = default;
};

namespace PowerChart {

// Lines drawn from `samples`: grouped by device name, not key, so two
// devices of one name share a line; each line's points in time order (equal
// times in the order of `samples`, which may come device by device) and
// thinned on its own to at most `maxPoints`; sorted by name in code-point
// order of the composed texts (case-sensitive, locale-free). A name whose
// samples have no real power still makes a line without points.
QList<PowerChartSeries> series(const QList<PowerSample>& samples, int maxPoints);

// Puts lines in the order `series` gives them (a stable sort by name in
// code-point order of the composed texts) and colours them by position.
void sortByName(QList<PowerChartSeries>& lines);

// Colour slot of the line at `position` in the sorted order: the six series
// colours in turn, starting again from the first for a seventh line.
int colorIndex(int position);

// A single line is drawn over a soft area; two or more get a legend.
inline bool showsArea(const QList<PowerChartSeries>& lines) { return lines.size() == 1; }
inline bool showsLegend(const QList<PowerChartSeries>& lines) { return lines.size() >= 2; }

}  // namespace PowerChart
