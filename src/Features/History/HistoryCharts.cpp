#include "Features/History/HistoryCharts.h"

#include "Domain/Models/Plausible.h"
#include "Domain/Services/EnergyCalculator.h"
#include "Domain/Services/StatisticsCalculator.h"
#include "Features/Common/PowerChartSeries.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace HistoryCharts {

namespace {

// The line called `name`, made when it is new; lines keep the order their
// names first appear in.
Line& lineNamed(QList<Line>& lines, QHash<QString, qsizetype>& index, const QString& name)
{
    auto found = index.constFind(name);
    if (found == index.cend()) {
        found = index.insert(name, lines.size());
        lines.append(Line{name, {}});
    }
    return lines[*found];
}

}  // namespace

QList<Line> batteryLines(const QList<PowerSample>& samples, int maxPoints)
{
    QList<Line> lines;
    QHash<QString, qsizetype> index;
    // Samples of one device come in runs; the line is looked up once a run.
    const QString* runName = nullptr;
    Line* current = nullptr;  // taken again after every new line, which may move the others
    for (const auto& sample : samples) {
        if (!sample.batteryLevel || !Plausible::isLevel(*sample.batteryLevel))
            continue;
        if (!runName || !sameText(sample.deviceName, *runName)) {
            current = &lineNamed(lines, index, sample.deviceName);
            runName = &sample.deviceName;
        }
        current->points.append({sample.timestamp, *sample.batteryLevel});
    }
    for (auto& line : lines) {
        StatisticsCalculator::sortByTime(line.points);
        line.points = StatisticsCalculator::downsample(line.points, maxPoints);
    }
    // Plain comparison of the texts, without the locale's rules.
    std::sort(lines.begin(), lines.end(), [](const Line& a, const Line& b) { return a.name < b.name; });
    return lines;
}

QList<Line> energyLines(const QList<PowerSample>& samples, double maxGap, int maxPoints)
{
    const auto groups = EnergyCalculator::groupByDevice(samples);
    QList<Line> lines;
    QHash<QString, qsizetype> index;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const auto members = groups[g];
        const auto running = EnergyCalculator::cumulative(samples, members, maxGap);
        if (running.isEmpty())
            continue;  // a device without real power draws nothing and takes no legend entry
        lineNamed(lines, index, samples[members.front()].deviceName).points.append(running);
    }
    for (auto& line : lines)
        line.points = StatisticsCalculator::downsample(line.points, maxPoints);
    return lines;
}

ChartScale::Axis valueAxis(const QList<Line>& lines, std::optional<std::pair<double, double>> range)
{
    if (range)
        return ChartScale::axis(range->first, range->second, false);
    bool any = false;
    double low = 0;
    double high = 0;
    for (const auto& line : lines) {
        for (const auto& point : line.points) {
            const double value = point.second;
            if (!std::isfinite(value))
                continue;
            low = any ? std::min(low, value) : value;
            high = any ? std::max(high, value) : value;
            any = true;
        }
    }
    const double lower = std::min(0.0, low);
    return ChartScale::axis(lower, std::max(high, lower + 1), true);
}

PowerPoints powerPoints(const QList<PowerSample>& samples, int maxPoints)
{
    PowerPoints result;
    // The earliest and the latest of any device, whichever device was read last.
    for (const auto& sample : samples) {
        if (!sample.realInputPower())
            continue;
        const bool first = result.realSampleCount++ == 0;
        result.span.lower = first ? sample.timestamp : std::min(result.span.lower, sample.timestamp);
        result.span.upper = first ? sample.timestamp : std::max(result.span.upper, sample.timestamp);
    }
    if (result.realSampleCount == 0)
        return result;
    for (const auto& line : PowerChart::series(samples, maxPoints)) {
        for (const auto& [time, watts] : line.points) {
            PowerSample point;
            point.timestamp = time;
            point.deviceKey = line.name;
            point.deviceName = line.name;
            point.inputPower = watts;
            point.inputPowerSource = DataSource::measured;
            result.samples.append(std::move(point));
        }
    }
    std::stable_sort(result.samples.begin(), result.samples.end(),
                     [](const PowerSample& a, const PowerSample& b) { return a.timestamp < b.timestamp; });
    return result;
}

}  // namespace HistoryCharts
