#pragma once

#include "Features/Common/PowerChartSeries.h"

#include <QList>
#include <QString>

#include <optional>

// The axes of the power chart.
namespace PowerChart {

// Top of the y axis (the bottom is 0 W): the largest of 10 W, `yMax` and
// 1.15 times the highest plotted point, so a line never touches the top.
// Thinning averages, so the plotted (not the raw) maximum counts. A `yMax`
// that is not finite and a point that is no plausible power are ignored;
// the top never passes ChartScale::largestValue.
double yUpperBound(const QList<PowerChartSeries>& lines, std::optional<double> yMax);

// Label of a y mark: the value truncated to whole watts, then " W".
QString yAxisLabel(double watts);

// The x range: `xDomain` when given, else from the first to the last sample
// passed (all of them, real power or not), else a point at `now`.
TimeRange xRange(const QList<PowerSample>& samples, std::optional<TimeRange> xDomain, Timestamp now);

}  // namespace PowerChart
