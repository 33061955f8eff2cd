#pragma once

#include "Domain/Models/Timestamp.h"

#include <QString>

#include <array>
#include <optional>

// The period the history screen shows, in the order of its pills.
enum class HistoryRange { day, week, month, custom };

namespace HistoryRanges {

inline constexpr std::array<HistoryRange, 4> all{HistoryRange::day, HistoryRange::week, HistoryRange::month,
                                                 HistoryRange::custom};

// "day", "week", "month", "custom": the case names, used in the export's
// file name.
QString rawValue(HistoryRange range);
// Exactly one of the four raw values, else none.
std::optional<HistoryRange> fromRawValue(const QString& text);
// "24 h", "7 días", "30 días", "Personalizado".
QString pillLabel(HistoryRange range);

// The closed period ending at `now` for the fixed ranges (a fixed number of
// seconds, not calendar days); for custom, from the earlier to the later of
// the two dates, so a pair in reverse order gives the same period.
TimeRange interval(HistoryRange range, Timestamp customStart, Timestamp customEnd, Timestamp now);

// Where the custom range starts on a new screen: three calendar days before
// `now` in the local time zone, at the same clock time.
Timestamp initialCustomStart(Timestamp now);

}  // namespace HistoryRanges
