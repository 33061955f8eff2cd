/*
 * Derives the summary and the thinned chart lines from one load's samples, then hands the samples
 * themselves over.
 */
#include "Features/History/HistoryContent.h"

#include "Domain/Services/StatisticsCalculator.h"
#include "Features/History/HistoryText.h"

HistoryContent HistoryContent::make(QList<PowerSample> samples, double maxGap, const TimeRange& interval)
{
    HistoryContent content;
    content.summary = StatisticsCalculator::summary(samples, maxGap, interval);
    content.power = HistoryCharts::powerPoints(samples);
    content.battery = HistoryCharts::batteryLines(samples);
    // Needs the summary filled in above, whose energy decides the coverage.
    if (HistoryText::hasSufficientCoverage(content.summary.energy))
        content.energy = HistoryCharts::energyLines(samples, maxGap);
    // Moved last, because the steps above still read the list.
    content.samples = std::move(samples);
    return content;
}
