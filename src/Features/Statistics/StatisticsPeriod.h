#pragma once

#include <QString>

#include <array>
#include <optional>

// The length of history the statistics screen summarises; the raw value is
// the number of days.
enum class StatisticsPeriod { week = 7, month = 30, quarter = 90 };

namespace StatisticsPeriods {

inline constexpr std::array<StatisticsPeriod, 3> all{StatisticsPeriod::week, StatisticsPeriod::month,
                                                     StatisticsPeriod::quarter};

inline constexpr int rawValue(StatisticsPeriod period) { return static_cast<int>(period); }
// None for a day count that is no period.
std::optional<StatisticsPeriod> fromRawValue(int days);
// The period's length in seconds.
double seconds(StatisticsPeriod period);
// "7 días", "30 días", "90 días".
QString label(StatisticsPeriod period);

}  // namespace StatisticsPeriods
