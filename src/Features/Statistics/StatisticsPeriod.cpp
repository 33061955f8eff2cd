/*
 * Converts periods to and from day counts: 30 gives the month, 31 gives none, and a week lasts 7 ×
 * 86400 = 604800 s.
 */
#include "Features/Statistics/StatisticsPeriod.h"

namespace StatisticsPeriods {

std::optional<StatisticsPeriod> fromRawValue(int days)
{
    for (StatisticsPeriod period : all)
        if (rawValue(period) == days)
            return period;
    return std::nullopt;
}

double seconds(StatisticsPeriod period) { return double(rawValue(period)) * 86400.0; }

QString label(StatisticsPeriod period) { return QString::number(rawValue(period)) + QStringLiteral(" días"); }

}  // namespace StatisticsPeriods
