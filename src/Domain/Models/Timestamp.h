#pragma once

#include <QDateTime>
#include <QtGlobal>

#include <chrono>
#include <cmath>
#include <limits>

// The one time type of the system: milliseconds since 1970 UTC, the precision
// the store keeps, so a sample reads back exactly as it was written.
using Timestamp = std::chrono::sys_time<std::chrono::milliseconds>;
using Milliseconds = std::chrono::milliseconds;

// The earliest representable date (0001-01-01T00:00:00Z), used to mean "never".
inline constexpr Timestamp distantPast{Milliseconds{-62135596800000}};

inline constexpr Timestamp timestampFromMSecs(qint64 msecs) { return Timestamp{Milliseconds{msecs}}; }
inline constexpr qint64 toMSecs(Timestamp t) { return t.time_since_epoch().count(); }

// Seconds since 1970 as a double, the unit of every duration in the domain.
inline constexpr double toSeconds(Timestamp t) { return static_cast<double>(toMSecs(t)) / 1000.0; }
// In doubles, so times read from a damaged store can never overflow the
// subtraction; milliseconds since 1970 stay exact far beyond any real date.
inline constexpr double secondsBetween(Timestamp from, Timestamp to)
{
    return (static_cast<double>(toMSecs(to)) - static_cast<double>(toMSecs(from))) / 1000.0;
}

// Duration in seconds to milliseconds, saturating instead of overflowing; NaN gives 0.
inline Milliseconds millisecondsFromSeconds(double seconds)
{
    if (std::isnan(seconds))
        return Milliseconds{0};
    const double msecs = std::round(seconds * 1000.0);
    constexpr double limit = 9.0e18;  // inside qint64 with room to add a timestamp
    if (msecs >= limit)
        return Milliseconds{static_cast<qint64>(limit)};
    if (msecs <= -limit)
        return Milliseconds{static_cast<qint64>(-limit)};
    return Milliseconds{static_cast<qint64>(msecs)};
}

inline Timestamp addSeconds(Timestamp t, double seconds) { return t + millisecondsFromSeconds(seconds); }

inline QDateTime toDateTime(Timestamp t) { return QDateTime::fromMSecsSinceEpoch(toMSecs(t), Qt::UTC); }
inline Timestamp fromDateTime(const QDateTime& dateTime) { return timestampFromMSecs(dateTime.toMSecsSinceEpoch()); }

// A closed time range [lower, upper].
struct TimeRange {
    Timestamp lower;
    Timestamp upper;

    bool contains(Timestamp t) const { return lower <= t && t <= upper; }
    double seconds() const { return secondsBetween(lower, upper); }
    bool operator==(const TimeRange&) const = default;
};
