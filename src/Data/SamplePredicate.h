#pragma once

#include "Domain/Models/Timestamp.h"

#include <QString>

#include <optional>

// A filter over stored samples. Every condition that is present must hold;
// an empty predicate matches every sample. The store evaluates it with bound
// values, never by building query text from the key.
struct SamplePredicate {
    std::optional<Timestamp> notBefore;  // timestamp at or after
    std::optional<Timestamp> notAfter;   // timestamp at or before
    std::optional<Timestamp> before;     // timestamp strictly earlier
    std::optional<QString> deviceKey;    // exact, case-sensitive

    // Both bounds inclusive; every device when no key is given.
    static SamplePredicate inRange(const TimeRange& range, std::optional<QString> deviceKey)
    {
        return {range.lower, range.upper, std::nullopt, std::move(deviceKey)};
    }
    static SamplePredicate olderThan(Timestamp cutoff) { return {std::nullopt, std::nullopt, cutoff, std::nullopt}; }

    bool matches(Timestamp timestamp, const QString& key) const
    {
        return (!notBefore || timestamp >= *notBefore) && (!notAfter || timestamp <= *notAfter)
            && (!before || timestamp < *before) && (!deviceKey || key == *deviceKey);
    }

    bool operator==(const SamplePredicate&) const = default;
};
