/*
 * Derives the ranges of both chart axes, and the text of a watt mark, from the lines, the samples
 * and the caller's overrides.
 */
#include "Features/Common/PowerChartScale.h"

#include "Domain/Models/NumberText.h"
#include "Domain/Models/Plausible.h"
#include "Features/Common/ChartScale.h"

#include <algorithm>
#include <cmath>

namespace PowerChart {

namespace {

constexpr double minimumTop = 10.0;
constexpr double headroom = 1.15;

}  // namespace

double yUpperBound(const QList<PowerChartSeries>& lines, std::optional<double> yMax)
{
    // A peak of 100 W gives about 115, while one of 8 W gives 9.2 and leaves the 10 in place.
    // `yMax` gets no headroom and can only raise the top.
    double top = minimumTop;
    if (yMax && std::isfinite(*yMax))
        top = std::max(top, *yMax);
    for (const auto& line : lines) {
        for (const auto& point : line.points) {
            // A figure no power can have must not stretch the axis of the real ones.
            if (Plausible::isPower(point.second))
                top = std::max(top, point.second * headroom);
        }
    }
    return ChartScale::top(top, minimumTop);
}

QString yAxisLabel(double watts) { return NumberText::wholeNumber(watts) + QStringLiteral(" W"); }

TimeRange xRange(const QList<PowerSample>& samples, std::optional<TimeRange> xDomain, Timestamp now)
{
    if (xDomain)
        return *xDomain;
    if (samples.isEmpty())
        return TimeRange{now, now};
    // Takes the ends without searching, so the samples must be in ascending time.
    return TimeRange{samples.front().timestamp, samples.back().timestamp};
}

}  // namespace PowerChart
