#include "Domain/Services/EnergyCalculator.h"

#include <QHash>

#include <algorithm>
#include <limits>
#include <numeric>

namespace EnergyCalculator {

namespace {

struct Point {
    qint64 msecs;
    double watts;
};

// Seconds from a to b. Subtracting as doubles is exact for every realistic
// time and cannot overflow for corrupt ones at the ends of the 64-bit range.
double secondsApart(qint64 a, qint64 b) { return (static_cast<double>(b) - static_cast<double>(a)) / 1000.0; }

bool stretchCounts(double dt, double maxGap) { return dt > 0 && dt <= maxGap; }

// Feeds the points of `count` samples (sample i is at(i)) to `sink` in time
// order; equal times keep their input order. Samples come from the store in
// ascending time, so the points are fed as they are found; only when one turns
// out earlier than its predecessor are all points gathered, sorted stably and
// fed again from a reset sink.
template <typename At, typename Sink>
void feedPointsInTimeOrder(qsizetype count, At at, Sink& sink)
{
    qint64 latest = std::numeric_limits<qint64>::min();
    qsizetype i = 0;
    for (; i < count; ++i) {
        const PowerSample& sample = at(i);
        const auto watts = sample.realInputPower();
        if (!watts)
            continue;
        const qint64 msecs = toMSecs(sample.timestamp);
        if (msecs < latest)
            break;
        latest = msecs;
        sink.add(Point{msecs, *watts});
    }
    if (i == count)
        return;

    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(count));
    for (qsizetype j = 0; j < count; ++j) {
        const PowerSample& sample = at(j);
        if (const auto watts = sample.realInputPower())
            points.push_back(Point{toMSecs(sample.timestamp), *watts});
    }
    std::stable_sort(points.begin(), points.end(), [](const Point& a, const Point& b) { return a.msecs < b.msecs; });
    sink.reset();
    for (const Point& point : points)
        sink.add(point);
}

class Trapezoid {
public:
    explicit Trapezoid(double maxGap) : m_maxGap(maxGap) {}

    void add(Point point)
    {
        if (m_count == 0) {
            m_first = point;
        } else {
            const double dt = secondsApart(m_last.msecs, point.msecs);
            if (stretchCounts(dt, m_maxGap)) {
                m_joules += (m_last.watts + point.watts) / 2 * dt;
                m_covered += dt;
            }
        }
        m_last = point;
        ++m_count;
    }

    void reset() { *this = Trapezoid(m_maxGap); }

    std::optional<EnergyResult> result(const std::optional<TimeRange>& range) const
    {
        if (m_count < 2 || !(m_covered > 0))
            return std::nullopt;
        const double span = range ? secondsApart(toMSecs(range->lower), toMSecs(range->upper))
                                  : secondsApart(m_first.msecs, m_last.msecs);
        return EnergyResult{m_joules / 3600.0, m_covered, span > m_covered ? span : m_covered, m_count};
    }

private:
    double m_maxGap;
    double m_joules = 0;
    double m_covered = 0;
    qsizetype m_count = 0;
    Point m_first{};
    Point m_last{};
};

class RunningTotal {
public:
    RunningTotal(double maxGap, qsizetype expected) : m_maxGap(maxGap) { m_curve.reserve(expected); }

    void add(Point point)
    {
        if (!m_curve.isEmpty()) {
            const double dt = secondsApart(m_last.msecs, point.msecs);
            // Each stretch becomes watt-hours on its own before it is added.
            if (stretchCounts(dt, m_maxGap))
                m_total += (m_last.watts + point.watts) / 2 * dt / 3600.0;
        }
        m_curve.append({timestampFromMSecs(point.msecs), m_total});
        m_last = point;
    }

    void reset()
    {
        m_curve.resize(0);
        m_total = 0;
    }

    QList<std::pair<Timestamp, double>> take()
    {
        if (m_curve.size() < 2)
            return {};
        return std::move(m_curve);
    }

private:
    double m_maxGap;
    double m_total = 0;
    Point m_last{};
    QList<std::pair<Timestamp, double>> m_curve;
};

}  // namespace

std::optional<EnergyResult> integrate(const QList<PowerSample>& samples, double maxGap, std::optional<TimeRange> range)
{
    const PowerSample* data = samples.constData();
    Trapezoid trapezoid(maxGap);
    feedPointsInTimeOrder(
        samples.size(), [data](qsizetype i) -> const PowerSample& { return data[i]; }, trapezoid);
    return trapezoid.result(range);
}

std::optional<EnergyResult> integrate(const QList<PowerSample>& samples, std::span<const qsizetype> selection,
                                      double maxGap, std::optional<TimeRange> range)
{
    const PowerSample* data = samples.constData();
    const qsizetype* picked = selection.data();
    Trapezoid trapezoid(maxGap);
    feedPointsInTimeOrder(
        qsizetype(selection.size()), [data, picked](qsizetype i) -> const PowerSample& { return data[picked[i]]; },
        trapezoid);
    return trapezoid.result(range);
}

std::optional<EnergyResult> integrateByDevice(const QList<PowerSample>& samples, double maxGap,
                                              std::optional<TimeRange> range)
{
    const DeviceGroups groups = groupByDevice(samples);
    std::optional<EnergyResult> total;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const auto result = integrate(samples, groups[g], maxGap, range);
        if (!result)
            continue;
        if (!total)
            total = EnergyResult{};
        total->wattHours += result->wattHours;
        total->coveredSeconds = std::max(total->coveredSeconds, result->coveredSeconds);
        total->spanSeconds = std::max(total->spanSeconds, result->spanSeconds);
        total->sampleCount += result->sampleCount;
    }
    return total;
}

QList<std::pair<Timestamp, double>> cumulative(const QList<PowerSample>& samples, double maxGap)
{
    const PowerSample* data = samples.constData();
    RunningTotal total(maxGap, samples.size());
    feedPointsInTimeOrder(
        samples.size(), [data](qsizetype i) -> const PowerSample& { return data[i]; }, total);
    return total.take();
}

QList<std::pair<Timestamp, double>> cumulative(const QList<PowerSample>& samples, std::span<const qsizetype> selection,
                                               double maxGap)
{
    const PowerSample* data = samples.constData();
    const qsizetype* picked = selection.data();
    RunningTotal total(maxGap, qsizetype(selection.size()));
    feedPointsInTimeOrder(
        qsizetype(selection.size()), [data, picked](qsizetype i) -> const PowerSample& { return data[picked[i]]; },
        total);
    return total.take();
}

namespace {

// The group of each device key. Samples read from the store share one string
// per device, and a read of several devices interleaves them sample by
// sample, so keys are first looked up by where their text lives, which costs
// no hashing; only a key text not seen at that place before is hashed.
class KeyGroups {
public:
    // The key's group, and whether it is new; new groups are numbered in turn.
    std::pair<qsizetype, bool> groupOf(const QString& key)
    {
        for (const Place& place : m_places) {
            if (place.data == key.constData() && place.size == key.size())
                return {place.group, false};
        }
        auto found = m_byText.constFind(key);
        const bool added = found == m_byText.cend();
        if (added)
            found = m_byText.insert(key, m_byText.size());
        if (m_places.size() < maxPlaces)
            m_places.push_back({key.constData(), key.size(), *found});
        return {*found, added};
    }

private:
    struct Place {
        const QChar* data;
        qsizetype size;
        qsizetype group;
    };
    // Beyond this many places, a key costs a hash; the list stays a quick scan.
    static constexpr std::size_t maxPlaces = 32;
    std::vector<Place> m_places;
    QHash<QString, qsizetype> m_byText;
};

}  // namespace

DeviceGroups groupByDevice(const QList<PowerSample>& samples)
{
    const qsizetype count = samples.size();
    DeviceGroups groups;
    groups.bounds.push_back(0);
    if (count == 0)
        return groups;

    // Samples read device by device form one run per device, and then the
    // groups are those runs. The group of every sample is recorded only once
    // a device shows up again after another.
    std::vector<qsizetype> groupOf;
    std::vector<qsizetype> sizes;
    std::vector<qint64> latest;
    std::vector<std::pair<qint64, qsizetype>> earliest;  // time and place of each device's earliest sample
    std::vector<bool> timeOrdered;
    KeyGroups keyGroups;
    qsizetype previousGroup = 0;
    bool inRuns = true;
    for (qsizetype i = 0; i < count; ++i) {
        const PowerSample& sample = samples[i];
        const auto [group, added] = keyGroups.groupOf(sample.deviceKey);
        const qint64 msecs = toMSecs(sample.timestamp);
        if (added) {
            sizes.push_back(0);
            latest.push_back(msecs);
            earliest.push_back({msecs, i});
            timeOrdered.push_back(true);
        } else if (inRuns && group != previousGroup) {
            inRuns = false;
            groupOf.reserve(std::size_t(count));
            for (qsizetype g = 0; g < qsizetype(sizes.size()); ++g)
                groupOf.insert(groupOf.end(), std::size_t(sizes[std::size_t(g)]), g);
        }
        previousGroup = group;
        if (!inRuns)
            groupOf.push_back(group);
        const auto g = std::size_t(group);
        ++sizes[g];
        // Only a sample earlier than the one before it can be a new earliest.
        if (msecs < latest[g]) {
            timeOrdered[g] = false;
            if (msecs < earliest[g].first)
                earliest[g] = {msecs, i};
        }
        latest[g] = msecs;
    }

    // The devices in the order they first appear in time; devices whose
    // earliest samples share a time in the order those samples were read.
    // Any read of the store, by time or device by device, puts samples of
    // one time in the same order, so every read gives the same groups.
    std::vector<qsizetype> order(sizes.size());
    std::iota(order.begin(), order.end(), qsizetype(0));
    std::sort(order.begin(), order.end(),
              [&earliest](qsizetype a, qsizetype b) { return earliest[std::size_t(a)] < earliest[std::size_t(b)]; });
    std::vector<qsizetype> slot(sizes.size());  // where each group's indices start
    for (const qsizetype g : order) {
        slot[std::size_t(g)] = groups.bounds.back();
        groups.bounds.push_back(groups.bounds.back() + sizes[std::size_t(g)]);
        groups.timeOrdered.push_back(timeOrdered[std::size_t(g)]);
    }

    groups.indices.resize(std::size_t(count));
    if (inRuns) {
        qsizetype runStart = 0;
        for (std::size_t g = 0; g < sizes.size(); ++g) {
            const auto begin = groups.indices.begin() + slot[g];
            std::iota(begin, begin + sizes[g], runStart);
            runStart += sizes[g];
        }
        return groups;
    }
    for (qsizetype i = 0; i < count; ++i)
        groups.indices[std::size_t(slot[std::size_t(groupOf[std::size_t(i)])]++)] = i;
    return groups;
}

}  // namespace EnergyCalculator
