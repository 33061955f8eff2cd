/*
 * Turns the chosen period into what the rest of the screen needs: a text for keys and file names
 * with its way back, a pill label, and the two moments to read between. The functions keep no
 * state and take the current moment from the caller, so a load can ask for its period more than
 * once.
 */
#include "Features/History/HistoryRange.h"

#include <algorithm>

namespace HistoryRanges {

namespace {

constexpr qint64 secondsPerDay = 86'400;

}  // namespace

QString rawValue(HistoryRange range)
{
    switch (range) {
    case HistoryRange::day: return QStringLiteral("day");
    case HistoryRange::week: return QStringLiteral("week");
    case HistoryRange::month: return QStringLiteral("month");
    case HistoryRange::custom: return QStringLiteral("custom");
    }
    return {};
}

std::optional<HistoryRange> fromRawValue(const QString& text)
{
    // Comparing with rawValue keeps both directions in step; the match is exact, so "Day" finds
    // nothing.
    for (const HistoryRange range : all) {
        if (rawValue(range) == text)
            return range;
    }
    return std::nullopt;
}

QString pillLabel(HistoryRange range)
{
    switch (range) {
    case HistoryRange::day: return QStringLiteral("24 h");
    case HistoryRange::week: return QStringLiteral("7 días");
    case HistoryRange::month: return QStringLiteral("30 días");
    case HistoryRange::custom: return QStringLiteral("Personalizado");
    }
    return {};
}

TimeRange interval(HistoryRange range, Timestamp customStart, Timestamp customEnd, Timestamp now)
{
    const auto endingNow = [now](qint64 days) {
        return TimeRange{now - std::chrono::seconds(days * secondsPerDay), now};
    };
    switch (range) {
    case HistoryRange::day: return endingNow(1);
    case HistoryRange::week: return endingNow(7);
    case HistoryRange::month: return endingNow(30);
    case HistoryRange::custom: return {std::min(customStart, customEnd), std::max(customStart, customEnd)};
    }
    return endingNow(1);
}

// A clock change within the three days makes them 71 or 73 hours long, not 72.
Timestamp initialCustomStart(Timestamp now) { return fromDateTime(toDateTime(now).toLocalTime().addDays(-3)); }

}  // namespace HistoryRanges
