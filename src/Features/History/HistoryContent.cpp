#include "Features/History/HistoryContent.h"

#include "Domain/Services/StatisticsCalculator.h"
#include "Features/History/HistoryText.h"

namespace {

// Of the samples in time order, the first at the peak is the earliest one;
// read device by device, the first may be a later sample of an earlier device.
std::optional<Timestamp> earliestAtPeak(const QList<PowerSample>& samples, std::optional<double> peak)
{
    std::optional<Timestamp> earliest;
    if (!peak)
        return earliest;
    for (const PowerSample& sample : samples) {
        if (sample.realInputPower() == peak && (!earliest || sample.timestamp < *earliest))
            earliest = sample.timestamp;
    }
    return earliest;
}

}  // namespace

HistoryContent HistoryContent::make(QList<PowerSample> samples, double maxGap, const TimeRange& interval)
{
    HistoryContent content;
    content.summary = StatisticsCalculator::summary(samples, maxGap, interval);
    content.summary.peakDate = earliestAtPeak(samples, content.summary.peakPower);
    content.power = HistoryCharts::powerPoints(samples);
    content.battery = HistoryCharts::batteryLines(samples);
    if (HistoryText::hasSufficientCoverage(content.summary.energy))
        content.energy = HistoryCharts::energyLines(samples, maxGap);
    content.samples = std::move(samples);
    return content;
}
