/*
 * Turns a flat list of samples into named, thinned and coloured chart lines. series() groups the
 * samples by name, puts each line in time order, thins it and hands the lines to sortByName().
 * Colours follow the sorted position, so a new name can shift the colours of the names after it.
 */
#include "Features/Common/PowerChartSeries.h"

#include "Domain/Services/StatisticsCalculator.h"

#include <QHash>

#include <algorithm>
#include <numeric>

namespace PowerChart {

namespace {

constexpr int seriesColorCount = 6;

// Code-point order of the composed forms; plain UTF-16 comparison would put
// characters beyond the basic plane before U+E000..U+FFFF.
bool codePointLess(const QList<uint>& a, const QList<uint>& b)
{
    return std::lexicographical_compare(a.cbegin(), a.cend(), b.cbegin(), b.cend());
}

}  // namespace

// Position 7 gives 7 % 6 = 1, the second colour. A negative position would leave a negative
// remainder, so it becomes 0.
int colorIndex(int position) { return position < 0 ? 0 : position % seriesColorCount; }

QList<PowerChartSeries> series(const QList<PowerSample>& samples, int maxPoints)
{
    QList<PowerChartSeries> lines;
    QHash<QString, qsizetype> indexByName;
    // Samples of one device come in runs that share one name string: the
    // line is looked up once a run.
    const QString* runName = nullptr;
    qsizetype line = 0;
    for (const auto& sample : samples) {
        const QString& name = sample.deviceName;
        if (!runName || !sameText(*runName, name)) {
            auto found = indexByName.constFind(name);
            if (found == indexByName.cend()) {
                // The size before the append is the index the new line is about to get.
                found = indexByName.insert(name, lines.size());
                lines.append(PowerChartSeries{name, {}, 0});
            }
            line = *found;
            // Points into `samples`, which stays unchanged for the whole loop.
            runName = &name;
        }
        if (const auto power = sample.realInputPower())
            lines[line].points.append({sample.timestamp, *power});
    }
    for (auto& chartLine : lines) {
        // Sorting comes first because the thinning works on the points in time order.
        StatisticsCalculator::sortByTime(chartLine.points);
        chartLine.points = StatisticsCalculator::downsample(chartLine.points, maxPoints);
    }
    sortByName(lines);
    return lines;
}

void sortByName(QList<PowerChartSeries>& lines)
{
    QList<QList<uint>> keys;
    keys.reserve(lines.size());
    for (const auto& line : lines)
        keys.append(line.name.normalized(QString::NormalizationForm_C).toUcs4());
    // Indices are sorted instead of lines, so each key still matches its line: names B, A give the
    // order 1, 0.
    QList<qsizetype> order(lines.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::stable_sort(order.begin(), order.end(),
                     [&](qsizetype a, qsizetype b) { return codePointLess(keys[a], keys[b]); });

    QList<PowerChartSeries> sorted;
    sorted.reserve(lines.size());
    for (qsizetype position = 0; position < order.size(); ++position) {
        // Each index occurs once in `order`, so no line is moved from twice.
        sorted.append(std::move(lines[order[position]]));
        sorted.back().colorIndex = colorIndex(int(position));
    }
    lines = std::move(sorted);
}

}  // namespace PowerChart
