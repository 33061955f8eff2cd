#pragma once

#include "Domain/Models/DeviceShare.h"
#include "Domain/Models/PowerSample.h"
#include "Domain/Models/PowerSummary.h"
#include "Domain/Models/Timestamp.h"
#include "Features/Statistics/StatisticsPeriod.h"

#include <QList>
#include <QTimeZone>

#include <optional>
#include <utility>

// The chosen period ending now and the period of equal length just before
// it. Both are closed, so they share the instant where they meet.
struct StatisticsWindow {
    TimeRange current;
    TimeRange previous;

    // From the start of the previous period to now: the one read that
    // serves both periods.
    TimeRange whole() const { return {previous.lower, current.upper}; }
    bool operator==(const StatisticsWindow&) const = default;
};

// Everything the statistics screen shows, computed in one go from the
// samples of a window.
struct StatisticsFigures {
    PowerSummary current;
    std::optional<PowerSummary> previous;       // none when that period has no samples
    QList<DeviceShare> distribution;            // of the current period
    QList<std::pair<Timestamp, double>> daily;  // Wh per calendar day of the current period
    bool hasData = false;                       // the current period has at least one sample

    bool operator==(const StatisticsFigures&) const = default;
};

namespace StatisticsLoad {

StatisticsWindow window(Timestamp now, StatisticsPeriod period);

// Points farther apart than this are not joined: the larger of 120 s and
// four monitoring intervals. An interval that is no number counts as none.
double maxGap(double refreshInterval);

// `samples` are those of `window.whole()`, every device, each device's in
// ascending time (SampleOrder::byDevice, the cheaper read, or byTime); either
// read gives the same figures (StatisticsCalculator::summary).
// Taken by value so the current period's samples need no copy of their own.
StatisticsFigures compute(QList<PowerSample> samples, const StatisticsWindow& window, double maxGap,
                          const QTimeZone& zone);

}  // namespace StatisticsLoad
