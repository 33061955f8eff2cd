#pragma once

#include "Data/StoreError.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <type_traits>

// What was read from the store: the value, or why the store refused it,
// worded for the user. A refused read is never taken for an empty one.
template <typename T>
struct StoreRead {
    std::optional<T> value;
    std::optional<QString> failure;  // set exactly when `value` is not

    bool succeeded() const { return value.has_value(); }
    // The value, or T's empty value for a read that failed: for callers that
    // show `failure` in its place.
    T valueOrEmpty() const { return value.value_or(T()); }
};

// Runs `read`, keeping a StoreError it throws as the read's failure.
template <typename Read>
auto tryRead(Read&& read) -> StoreRead<std::invoke_result_t<Read&>>
{
    try {
        return {read(), std::nullopt};
    } catch (const StoreError& error) {
        return {std::nullopt, error.text()};
    }
}

// The first failure among reads that a view needs together, in the order
// given; none when every one of them succeeded.
inline std::optional<QString> firstFailure(std::initializer_list<std::optional<QString>> failures)
{
    for (const auto& failure : failures)
        if (failure)
            return failure;
    return std::nullopt;
}
