#include "Domain/Services/StatisticsCalculator.h"

#include "Domain/Models/NumberText.h"
#include "Domain/Models/Plausible.h"
#include "Domain/Services/EnergyCalculator.h"

#include <QDateTime>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <span>
#include <utility>
#include <vector>

namespace StatisticsCalculator {

namespace {

using EnergyCalculator::DeviceGroups;

// Seconds from a to b, as doubles so corrupt times at the ends of the 64-bit
// range cannot overflow; exact for every realistic time.
double secondsApart(Timestamp a, Timestamp b)
{
    return (static_cast<double>(toMSecs(b)) - static_cast<double>(toMSecs(a))) / 1000.0;
}

bool stretchCounts(double dt, double maxGap) { return dt > 0 && dt <= maxGap; }

bool isPluggedIn(ChargingState state)
{
    return state == ChargingState::charging || state == ChargingState::full
           || state == ChargingState::connectedNotCharging;
}

// Stable sort by timestamp of every group not yet in time order; groups in the
// store's order are left as they are.
void sortGroupsByTime(const QList<PowerSample>& samples, DeviceGroups& groups)
{
    const PowerSample* data = samples.constData();
    const auto earlier = [data](qsizetype a, qsizetype b) { return data[a].timestamp < data[b].timestamp; };
    for (qsizetype g = 0; g < groups.size(); ++g) {
        if (groups.timeOrdered[std::size_t(g)])
            continue;
        const auto group = groups[g];
        std::stable_sort(group.begin(), group.end(), earlier);
        groups.timeOrdered[std::size_t(g)] = true;
    }
}

DeviceGroups timeOrderedGroups(const QList<PowerSample>& samples)
{
    DeviceGroups groups = EnergyCalculator::groupByDevice(samples);
    sortGroupsByTime(samples, groups);
    return groups;
}

// The input power of a sample of a charging run. A session is energy taken
// in, so a negative input power (only a damaged or foreign store holds one
// while charging) is no figure of it: it is left out of the session as an
// implausible power is, and its neighbours are joined across it.
std::optional<double> chargingPower(const PowerSample& sample) { return Plausible::amount(sample.realInputPower()); }

// Turns a run of charging samples (consecutive in time order) into a session
// when it lasts long enough.
void closeRun(const QList<PowerSample>& samples, std::span<const qsizetype> run, double maxGap, double minimumDuration,
              QList<ChargingSession>& sessions)
{
    if (run.empty())
        return;
    const PowerSample* data = samples.constData();
    const PowerSample& first = data[run.front()];
    const PowerSample& last = data[run.back()];
    if (!(secondsApart(first.timestamp, last.timestamp) >= minimumDuration))
        return;

    ChargingSession session;
    session.deviceKey = first.deviceKey;
    session.deviceName = first.deviceName;
    session.start = first.timestamp;
    session.end = last.timestamp;
    session.startLevel = Plausible::level(first.batteryLevel);
    session.endLevel = Plausible::level(last.batteryLevel);
    std::vector<qsizetype> powered;
    powered.reserve(run.size());
    double sum = 0;
    for (const qsizetype index : run) {
        const auto watts = chargingPower(data[index]);
        if (!watts)
            continue;
        if (!session.peakPower || *watts > *session.peakPower)
            session.peakPower = *watts;
        sum += *watts;
        powered.push_back(index);
    }
    if (!powered.empty())
        session.averagePower = sum / static_cast<double>(powered.size());
    session.energy = EnergyCalculator::integrate(samples, powered, maxGap, std::nullopt);
    sessions.append(std::move(session));
}

QList<ChargingSession> sessionsOfGroups(const QList<PowerSample>& samples, const DeviceGroups& groups, double maxGap,
                                        double minimumDuration)
{
    const PowerSample* data = samples.constData();
    QList<ChargingSession> sessions;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const auto group = groups[g];
        // The run is always a stretch of the sorted group: [runBegin, runBegin + runLength).
        std::size_t runBegin = 0;
        std::size_t runLength = 0;
        const auto close = [&] {
            closeRun(samples, group.subspan(runBegin, runLength), maxGap, minimumDuration, sessions);
            runLength = 0;
        };
        for (std::size_t pos = 0; pos < group.size(); ++pos) {
            const PowerSample& sample = data[group[pos]];
            if (runLength > 0
                && secondsApart(data[group[runBegin + runLength - 1]].timestamp, sample.timestamp) > maxGap)
                close();
            if (sample.chargingState != ChargingState::charging) {
                close();
                continue;
            }
            if (runLength == 0)
                runBegin = pos;
            ++runLength;
        }
        close();
    }
    std::stable_sort(sessions.begin(), sessions.end(),
                     [](const ChargingSession& a, const ChargingSession& b) { return a.start > b.start; });
    return sessions;
}

// Start of the local day holding `msecs` and the start of the next one, in
// UTC milliseconds.
std::pair<qint64, qint64> dayBounds(qint64 msecs, const QTimeZone& zone)
{
    const QDate date = QDateTime::fromMSecsSinceEpoch(msecs, zone).date();
    const QDateTime start = date.startOfDay(zone);
    const QDateTime next = date.addDays(1).startOfDay(zone);
    if (start.isValid() && next.isValid()) {
        const qint64 startMsecs = start.toMSecsSinceEpoch();
        const qint64 nextMsecs = next.toMSecsSinceEpoch();
        if (startMsecs <= msecs && msecs < nextMsecs)
            return {startMsecs, nextMsecs};
    }
    // Beyond the dates the zone can express: plain UTC days.
    constexpr qint64 day = 86'400'000;
    qint64 startMsecs = msecs / day * day;
    if (startMsecs > msecs)
        startMsecs = startMsecs >= std::numeric_limits<qint64>::min() + day ? startMsecs - day
                                                                            : std::numeric_limits<qint64>::min();
    constexpr qint64 latest = std::numeric_limits<qint64>::max();
    return {startMsecs, startMsecs > latest - day ? latest : startMsecs + day};
}

// Start of day of every sample. Samples arrive mostly in time order, so the
// last day's bounds answer nearly every look-up without asking the zone.
std::vector<qint64> dayStarts(const QList<PowerSample>& samples, const QTimeZone& zone)
{
    std::vector<qint64> starts;
    starts.reserve(std::size_t(samples.size()));
    std::pair<qint64, qint64> day{0, 0};
    for (const PowerSample& sample : samples) {
        const qint64 msecs = toMSecs(sample.timestamp);
        if (!(day.first <= msecs && msecs < day.second))
            day = dayBounds(msecs, zone);
        starts.push_back(day.first);
    }
    return starts;
}

struct Bucket {
    double offsetSum = 0;
    double valueSum = 0;
    qsizetype count = 0;

    void add(double offset, double value)
    {
        offsetSum += offset;
        valueSum += value;
        ++count;
    }
};

// The bucket's mean time, kept inside the range a timestamp can hold.
Timestamp meanTime(qint64 firstMsecs, const Bucket& bucket)
{
    const double msecs = std::round(static_cast<double>(firstMsecs)
                                    + bucket.offsetSum / static_cast<double>(bucket.count) * 1000.0);
    if (const auto whole = NumberText::truncatedInteger(msecs))
        return timestampFromMSecs(*whole);
    if (std::isnan(msecs))
        return timestampFromMSecs(firstMsecs);
    return timestampFromMSecs(msecs < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max());
}

// The figures of the points: the peak, the earliest of equal ones, and the
// average of those above the idle floor.
class PointTally {
public:
    void add(Timestamp time, double watts)
    {
        ++m_count;
        if (!m_peak || watts > *m_peak || (watts == *m_peak && time < *m_peakDate)) {
            m_peak = watts;
            m_peakDate = time;
        }
        // Idle draws at or below half a watt would drag the average toward zero.
        if (watts > 0.5) {
            m_aboveFloorSum += watts;
            ++m_aboveFloorCount;
        }
    }

    void writeTo(PowerSummary& summary) const
    {
        summary.realSampleCount = m_count;
        summary.peakPower = m_peak;
        summary.peakDate = m_peakDate;
        if (m_aboveFloorCount > 0)
            summary.averagePower = m_aboveFloorSum / static_cast<double>(m_aboveFloorCount);
    }

private:
    qsizetype m_count = 0;
    std::optional<double> m_peak;
    std::optional<Timestamp> m_peakDate;
    double m_aboveFloorSum = 0;
    qsizetype m_aboveFloorCount = 0;
};

// The power figures and the connected and charging time of the device
// groups, each taken in time order.
void addDeviceFigures(const QList<PowerSample>& samples, const DeviceGroups& groups, double maxGap,
                      PowerSummary& result)
{
    const PowerSample* data = samples.constData();
    PointTally points;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const PowerSample* previous = nullptr;
        for (const qsizetype index : groups[g]) {
            const PowerSample& sample = data[index];
            if (const auto watts = sample.realInputPower())
                points.add(sample.timestamp, *watts);
            const PowerSample* a = std::exchange(previous, &sample);
            if (!a)
                continue;
            const double dt = secondsApart(a->timestamp, sample.timestamp);
            if (!stretchCounts(dt, maxGap))
                continue;
            // The earlier sample's state decides the whole stretch.
            if (isPluggedIn(a->chargingState))
                result.connectedSeconds += dt;
            if (a->chargingState == ChargingState::charging)
                result.chargingSeconds += dt;
        }
    }
    points.writeTo(result);
}

}  // namespace

PowerSummary summary(const QList<PowerSample>& samples, double maxGap, std::optional<TimeRange> range)
{
    PowerSummary result;
    const DeviceGroups groups = timeOrderedGroups(samples);
    addDeviceFigures(samples, groups, maxGap, result);
    result.energy = EnergyCalculator::integrateByDevice(samples, maxGap, range);
    result.sessions = sessionsOfGroups(samples, groups, maxGap, 60);
    return result;
}

QList<ChargingSession> sessions(const QList<PowerSample>& samples, double maxGap, double minimumDuration)
{
    return sessionsOfGroups(samples, timeOrderedGroups(samples), maxGap, minimumDuration);
}

QList<DeviceShare> distribution(const QList<PowerSample>& samples, double maxGap)
{
    const DeviceGroups groups = EnergyCalculator::groupByDevice(samples);
    QList<DeviceShare> shares;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        const auto group = groups[g];
        const auto energy = EnergyCalculator::integrate(samples, group, maxGap, std::nullopt);
        if (!energy || !(energy->wattHours > 0))
            continue;
        // The latest name in input order: a renamed device shows its new name.
        const PowerSample& last = samples[group.back()];
        shares.append(DeviceShare{last.deviceKey, last.deviceName, energy->wattHours});
    }
    std::stable_sort(shares.begin(), shares.end(),
                     [](const DeviceShare& a, const DeviceShare& b) { return a.wattHours > b.wattHours; });
    return shares;
}

QList<std::pair<Timestamp, double>> dailyEnergy(const QList<PowerSample>& samples, double maxGap, const QTimeZone& zone)
{
    const std::vector<qint64> starts = dayStarts(samples, zone.isValid() ? zone : QTimeZone::utc());
    const DeviceGroups groups = EnergyCalculator::groupByDevice(samples);

    std::map<qint64, double> days;  // start of day → Wh; a day is present once a result is kept
    std::map<qint64, std::vector<qsizetype>> deviceDays;
    for (qsizetype g = 0; g < groups.size(); ++g) {
        deviceDays.clear();
        for (const qsizetype index : groups[g])
            deviceDays[starts[std::size_t(index)]].push_back(index);
        for (const auto& [start, selection] : deviceDays) {
            const auto energy = EnergyCalculator::integrate(samples, selection, maxGap, std::nullopt);
            if (!energy)
                continue;
            days[start] += energy->wattHours;
        }
    }

    QList<std::pair<Timestamp, double>> result;
    for (const auto& [start, wattHours] : days)
        result.append({timestampFromMSecs(start), wattHours});
    return result;
}

void sortByTime(QList<std::pair<Timestamp, double>>& series)
{
    const auto earlier = [](const auto& a, const auto& b) { return a.first < b.first; };
    if (!std::is_sorted(series.cbegin(), series.cend(), earlier))
        std::stable_sort(series.begin(), series.end(), earlier);
}

QList<std::pair<Timestamp, double>> downsample(const QList<std::pair<Timestamp, double>>& series, int maxPoints)
{
    if (series.isEmpty() || maxPoints < 2 || series.size() <= maxPoints)
        return series;
    const qint64 firstMsecs = toMSecs(series.first().first);
    const double span = (static_cast<double>(toMSecs(series.last().first)) - static_cast<double>(firstMsecs)) / 1000.0;
    if (!(span > 0))
        return series;
    const double width = span / maxPoints;

    std::vector<Bucket> buckets(static_cast<std::size_t>(maxPoints));
    std::map<qint64, Bucket> earlierBuckets;  // negative indices, only for input out of time order
    for (const auto& [time, value] : series) {
        const double offset = (static_cast<double>(toMSecs(time)) - static_cast<double>(firstMsecs)) / 1000.0;
        const auto index = bucketIndex(offset, width, maxPoints);
        if (!index)
            continue;
        if (*index >= 0)
            buckets[std::size_t(*index)].add(offset, value);
        else
            earlierBuckets[*index].add(offset, value);
    }

    QList<std::pair<Timestamp, double>> result;
    result.reserve(qsizetype(earlierBuckets.size()) + maxPoints);
    const auto emitBucket = [&](const Bucket& bucket) {
        if (bucket.count > 0)
            result.append({meanTime(firstMsecs, bucket), bucket.valueSum / static_cast<double>(bucket.count)});
    };
    for (const auto& [index, bucket] : earlierBuckets)
        emitBucket(bucket);
    for (const Bucket& bucket : buckets)
        emitBucket(bucket);
    return result;
}

std::optional<qint64> bucketIndex(double offsetSeconds, double widthSeconds, int maxPoints)
{
    const double quotient = offsetSeconds / widthSeconds;
    if (std::isnan(quotient) || maxPoints < 1)
        return std::nullopt;
    const qint64 lastBucket = maxPoints - 1;
    if (quotient >= static_cast<double>(lastBucket))
        return lastBucket;
    if (const auto index = NumberText::truncatedInteger(quotient))
        return *index;
    return std::numeric_limits<qint64>::min();
}

}  // namespace StatisticsCalculator
