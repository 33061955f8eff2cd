#include "Features/Common/ChartScale.h"

#include <algorithm>
#include <cmath>

namespace ChartScale {

namespace {

// An end brought inside the drawable range; `fallback` for an end that is no number.
double mended(double end, double fallback)
{
    if (std::isnan(end))
        return fallback;
    return std::clamp(end, -largestValue, largestValue);
}

}  // namespace

double niceStep(double span)
{
    if (!(span > 0) || !std::isfinite(span))
        return 1;
    const double magnitude = std::pow(10.0, std::floor(std::log10(span / 5)));
    double best = magnitude;
    for (const double factor : {1.0, 2.0, 5.0, 10.0}) {
        const double step = factor * magnitude;
        if (std::abs(span / step - 5) < std::abs(span / best - 5))
            best = step;
    }
    return best > 0 && std::isfinite(best) ? best : 1;
}

double top(double highest, double empty)
{
    if (!(highest > 0))  // also NaN
        return empty;
    return std::min(highest, largestValue);
}

Axis axis(double lower, double upper, bool widen)
{
    Axis result;
    result.lower = mended(lower, mended(upper, 0));
    result.upper = mended(upper, result.lower);
    if (!(result.upper > result.lower))
        result.upper = result.lower + std::max(1.0, std::fabs(result.lower));
    const double step = niceStep(result.upper - result.lower);
    if (widen) {
        result.lower = std::floor(result.lower / step) * step;
        result.upper = std::ceil(result.upper / step) * step;
    }
    // Counted, not accumulated: a step too small to move a large end would
    // otherwise never reach the other one.
    for (int i = 0; i < maximumMarks; ++i) {
        const double mark = result.lower + i * step;
        if (mark > result.upper + step / 2)
            break;
        result.marks.append(mark);
    }
    return result;
}

}  // namespace ChartScale
