#pragma once

#include "Platform/PowerSources.h"

#include <optional>

// Whether the computer runs on external power.
namespace PowerSourceState {

// True when the providing source is exactly "AC Power", false for any other
// text, absent when the system cannot tell. Safe from any thread.
std::optional<bool> isOnAC(const PowerSourceSnapshot& snapshot);

}  // namespace PowerSourceState
