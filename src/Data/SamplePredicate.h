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
        SamplePredicate predicate;
        predicate.notBefore = range.lower;
        predicate.notAfter = range.upper;
        predicate.deviceKey = std::move(deviceKey);
        return predicate;
    }
    static SamplePredicate olderThan(Timestamp cutoff)
    {
        SamplePredicate predicate;
        predicate.before = cutoff;
        return predicate;
    }

    bool matches(Timestamp timestamp, const QString& key) const
    {
        return (!notBefore || timestamp >= *notBefore) && (!notAfter || timestamp <= *notAfter)
               && (!before || timestamp < *before) && (!deviceKey || key == *deviceKey);
    }

    bool operator==(const SamplePredicate&) const = default;
};
