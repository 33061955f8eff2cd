#include "Features/Dashboard/LivePowerLines.h"

#include "Domain/Services/StatisticsCalculator.h"

#include <QSet>

#include <algorithm>

void LivePowerLines::follow(const QList<PowerSample>& window)
{
    const std::optional<qsizetype> aged = agedOut(window);
    if (!aged) {
        reset();
        for (const PowerSample& sample : window)
            take(sample);
        return;
    }
    const qsizetype kept = m_entries.size() - *aged;
    dropFront(*aged);
    for (qsizetype i = kept; i < window.size(); ++i)
        take(window.at(i));
    if (*aged > 0)
        forgetEmptyLines();
}

QList<PowerChartSeries> LivePowerLines::lines() const
{
    QList<PowerChartSeries> drawn;
    for (const qsizetype index : byFirstRealSample()) {
        const Line& line = m_lines.at(index);
        auto points = line.points;  // shared: copied only when out of time order
        StatisticsCalculator::sortByTime(points);
        drawn.append(PowerChartSeries{line.name, StatisticsCalculator::downsample(points, m_maxPoints), 0});
    }
    PowerChart::sortByName(drawn);
    return drawn;
}

QList<qsizetype> LivePowerLines::byFirstRealSample() const
{
    // Names that read the same once composed keep the order in which the
    // window first shows them; only then is that order looked up.
    QList<qsizetype> order;
    QSet<QString> composed;
    bool tie = false;
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).points.isEmpty())
            continue;
        order.append(i);
        const QString key = m_lines.at(i).name.normalized(QString::NormalizationForm_C);
        tie = tie || composed.contains(key);
        composed.insert(key);
    }
    if (!tie)
        return order;
    QList<qsizetype> first(m_lines.size(), m_entries.size());
    for (qsizetype i = m_entries.size() - 1; i >= 0; --i) {
        if (m_entries.at(i).power)
            first[m_entries.at(i).line] = i;
    }
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) { return first[a] < first[b]; });
    return order;
}

std::optional<qsizetype> LivePowerLines::agedOut(const QList<PowerSample>& window) const
{
    if (m_entries.isEmpty())
        return 0;
    if (window.isEmpty())
        return std::nullopt;
    // The recorder appends at the back and ages out by time: what it kept
    // starts the window, in the same order. Its ends and middle must be
    // where they were, and every time on the way: comparing times is a
    // scan of integers, far cheaper than grouping the hour again.
    qsizetype aged = 0;
    while (aged < m_entries.size() && !holds(m_entries.at(aged), window.first()))
        ++aged;
    const qsizetype kept = m_entries.size() - aged;
    if (kept == 0 || kept > window.size())
        return std::nullopt;
    if (!holds(m_entries.last(), window.at(kept - 1)) || !holds(m_entries.at(aged + kept / 2), window.at(kept / 2)))
        return std::nullopt;
    for (qsizetype i = 0; i < kept; ++i) {
        if (m_entries.at(aged + i).timestamp != window.at(i).timestamp)
            return std::nullopt;
    }
    return aged;
}

bool LivePowerLines::holds(const Entry& entry, const PowerSample& sample) const
{
    return entry.timestamp == sample.timestamp && entry.power == sample.realInputPower()
           && m_lines.at(entry.line).name == sample.deviceName;
}

void LivePowerLines::take(const PowerSample& sample)
{
    auto found = m_lineByName.constFind(sample.deviceName);
    if (found == m_lineByName.cend()) {
        found = m_lineByName.insert(sample.deviceName, m_lines.size());
        m_lines.append(Line{sample.deviceName, {}, 0});
    }
    Line& line = m_lines[*found];
    const std::optional<double> power = sample.realInputPower();
    ++line.entries;
    if (power) {
        line.points.append({sample.timestamp, *power});
        ++m_realCount;
    }
    m_entries.append(Entry{sample.timestamp, *found, power});
}

void LivePowerLines::dropFront(qsizetype count)
{
    // The front entries' points are the front points of their lines.
    for (qsizetype i = 0; i < count; ++i) {
        const Entry& entry = m_entries.at(i);
        Line& line = m_lines[entry.line];
        --line.entries;
        if (entry.power) {
            line.points.removeFirst();
            --m_realCount;
        }
    }
    m_entries.remove(0, count);
}

void LivePowerLines::forgetEmptyLines()
{
    // A name gone from the window loses its slot, so names that come and go
    // over days do not pile up.
    if (std::none_of(m_lines.cbegin(), m_lines.cend(), [](const Line& line) { return line.entries == 0; }))
        return;
    QList<qsizetype> moved(m_lines.size(), -1);
    QList<Line> kept;
    m_lineByName.clear();
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        if (m_lines.at(i).entries == 0)
            continue;
        moved[i] = kept.size();
        m_lineByName.insert(m_lines.at(i).name, kept.size());
        kept.append(std::move(m_lines[i]));
    }
    m_lines = std::move(kept);
    for (Entry& entry : m_entries)
        entry.line = moved.at(entry.line);
}

void LivePowerLines::reset()
{
    m_entries.clear();
    m_lines.clear();
    m_lineByName.clear();
    m_realCount = 0;
}
