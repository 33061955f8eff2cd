#pragma once

#include <QList>

// The value axes of the screens' charts. Whatever the values, an axis is
// finite, its marks are few, and every loop over them ends.
namespace ChartScale {

// The most marks an axis carries; a round step gives about six.
inline constexpr int maximumMarks = 24;

// The largest value a chart's value axis reaches. Qt writes a "%d" mark
// through a 64-bit integer, so no mark may lie beyond that range; this one
// is far beyond any power or energy worth drawing.
inline constexpr double largestValue = 1e15;

// The round step (1, 2 or 5 times a power of ten) that cuts `span` into
// nearest five intervals; 1 for a span that is no positive finite number.
double niceStep(double span);

// The top of an axis that starts at 0: `highest` when it is positive and
// finite, `empty` when there is nothing above 0 to show, and never beyond
// largestValue.
double top(double highest, double empty);

struct Axis {
    double lower = 0;
    double upper = 1;
    QList<double> marks;  // ascending, one step apart, from `lower`

    bool operator==(const Axis&) const = default;
};

// An axis from `lower` to `upper` with a mark every niceStep() of the span;
// `widen` moves the ends out to whole steps. Ends that are not finite, lie
// beyond ±largestValue or are not in order are mended first: a missing end
// becomes the other one, and an empty span grows to one unit (or to the
// end's own size).
Axis axis(double lower, double upper, bool widen);

}  // namespace ChartScale
