#include "Features/Statistics/StatisticsFigures.h"

#include "Domain/Services/StatisticsCalculator.h"

#include <algorithm>
#include <cmath>

namespace StatisticsLoad {

StatisticsWindow window(Timestamp now, StatisticsPeriod period)
{
    const double length = StatisticsPeriods::seconds(period);
    const Timestamp start = addSeconds(now, -length);
    return {{start, now}, {addSeconds(now, -2 * length), start}};
}

double maxGap(double refreshInterval)
{
    if (std::isnan(refreshInterval))
        return 120;
    return std::max(120.0, 4 * refreshInterval);
}

StatisticsFigures compute(QList<PowerSample> samples, const StatisticsWindow& window, double maxGap,
                          const QTimeZone& zone)
{
    const auto before = [](const PowerSample& s, Timestamp t) { return s.timestamp < t; };
    const auto after = [](Timestamp t, const PowerSample& s) { return t < s.timestamp; };
    // Bounds of each period in the ordered list; a sample stamped exactly
    // where the periods meet belongs to both.
    const qsizetype previousBegin = std::lower_bound(samples.cbegin(), samples.cend(), window.previous.lower, before)
                                    - samples.cbegin();
    const qsizetype previousEnd = std::upper_bound(samples.cbegin(), samples.cend(), window.previous.upper, after)
                                  - samples.cbegin();
    const qsizetype currentBegin = std::lower_bound(samples.cbegin(), samples.cend(), window.current.lower, before)
                                   - samples.cbegin();
    const qsizetype currentEnd = std::upper_bound(samples.cbegin(), samples.cend(), window.current.upper, after)
                                 - samples.cbegin();

    const QList<PowerSample> previous = samples.mid(previousBegin, std::max<qsizetype>(0, previousEnd - previousBegin));
    // Trimming the ends of a list of its own moves nothing.
    samples.remove(currentEnd, samples.size() - currentEnd);
    samples.remove(0, currentBegin);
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
