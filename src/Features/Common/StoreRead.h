#pragma once

#include "Data/StoreError.h"

#include <QString>

#include <initializer_list>
#include <optional>
#include <type_traits>

// What a screen read from the store outside a live query: the value, or
// why the store refused it. A refused read is never taken for an empty one.
template <typename T>
struct StoreRead {
    std::optional<T> value;
    std::optional<QString> failure;  // set exactly when `value` is not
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
