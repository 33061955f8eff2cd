/*
 * Turns one read of power samples into the figures of a period and of the one before it. window()
 * gives the range to read, maxGap() the longest gap to bridge, and compute() splits the samples by
 * period and hands them to the calculator.
 */
#include "Features/Statistics/StatisticsFigures.h"

#include "Domain/Services/StatisticsCalculator.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace StatisticsLoad {

StatisticsWindow window(Timestamp now, StatisticsPeriod period)
{
    const double length = StatisticsPeriods::seconds(period);
    const Timestamp start = addSeconds(now, -length);
    // For a week, the current period is the last 7 days and the previous one runs from 14 to 7
    // days ago.
    return {{start, now}, {addSeconds(now, -2 * length), start}};
}

double maxGap(double refreshInterval)
{
    if (std::isnan(refreshInterval))
        return 120;
    // An interval of 10 s gives 120 s, one of 60 s gives 240 s.
    return std::max(120.0, 4 * refreshInterval);
}

StatisticsFigures compute(QList<PowerSample> samples, const StatisticsWindow& window, double maxGap,
                          const QTimeZone& zone)
{
    // A sample stamped exactly where the periods meet belongs to both.
    const auto within = [](const TimeRange& period) {
        return [period](const PowerSample& s) { return period.lower <= s.timestamp && s.timestamp <= period.upper; };
    };
    const auto inPrevious = within(window.previous);
    // The previous period must be copied out first, since the filtering below drops its samples
    // from the list.
    QList<PowerSample> previous;
    previous.reserve(std::count_if(samples.cbegin(), samples.cend(), inPrevious));
    std::copy_if(samples.cbegin(), samples.cend(), std::back_inserter(previous), inPrevious);
    // Filtering a list of its own in place: nothing moves while nothing is dropped.
    const auto inCurrent = within(window.current);
    samples.removeIf([&inCurrent](const PowerSample& s) { return !inCurrent(s); });
    const QList<PowerSample>& current = samples;

    StatisticsFigures figures;
    figures.hasData = !current.isEmpty();
    figures.current = StatisticsCalculator::summary(current, maxGap, window.current);
    if (!previous.isEmpty())
        figures.previous = StatisticsCalculator::summary(previous, maxGap, window.previous);
    figures.distribution = StatisticsCalculator::distribution(current, maxGap);
    figures.daily = StatisticsCalculator::dailyEnergy(current, maxGap, zone);
    return figures;
}

}  // namespace StatisticsLoad
