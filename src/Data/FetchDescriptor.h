#pragma once

#include "Data/AlertEventPredicate.h"
#include "Data/SamplePredicate.h"
#include "Data/SampleValues.h"

#include <QtGlobal>

#include <functional>
#include <optional>

class AlertEventRecord;
class SampleRecord;

// Filters over the small record types run on the records themselves, so they
// see unsaved values; samples and alert events, the types that grow without
// bound, are filtered in the store.
template <typename R>
struct PredicateFor {
    using type = std::function<bool(const R&)>;
};
template <>
struct PredicateFor<SampleRecord> {
    using type = SamplePredicate;
};
template <>
struct PredicateFor<AlertEventRecord> {
    using type = AlertEventPredicate;
};
template <typename R>
using Predicate = typename PredicateFor<R>::type;

// What a fetch returns and in which order; without a sort, records come in
// the order they were stored, then the unsaved ones in insertion order.
template <typename R>
struct FetchDescriptor {
    Predicate<R> predicate;                          // none: every record
    std::function<bool(const R&, const R&)> sortBy;  // a strict weak order; the sort is stable
};

template <>
struct FetchDescriptor<SampleRecord> {
    SamplePredicate predicate;
    // Ascending; without it, stored samples come device by device in key
    // order, each device's in time order, then the unsaved ones.
    bool sortByTimestamp = false;
    SampleValues values = SampleValues::all;  // of the stored samples; unsaved ones come whole
};

// Without newestFirst, events come in the order they were stored, then the
// unsaved ones in insertion order; with it, by timestamp descending, events
// of one timestamp still in that order. A limit keeps the first ones only,
// and only those are read.
template <>
struct FetchDescriptor<AlertEventRecord> {
    AlertEventPredicate predicate;
    bool newestFirst = false;
    std::optional<qsizetype> limit;  // none: every matching event
};

enum class SortOrder { forward, reverse };

// A sort on one property, e.g. sortedBy<DeviceRecord>(&DeviceRecord::createdAt).
template <typename R, typename Getter>
std::function<bool(const R&, const R&)> sortedBy(Getter getter, SortOrder order = SortOrder::forward)
{
    return [getter, order](const R& a, const R& b) {
        const auto& left = std::invoke(getter, a);
        const auto& right = std::invoke(getter, b);
        return order == SortOrder::forward ? left < right : right < left;
    };
}
