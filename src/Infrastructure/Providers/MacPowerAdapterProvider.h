#pragma once

#include "Domain/Models/AdapterInfo.h"
#include "Platform/PowerSources.h"

#include <optional>

// Reads the external power adapter's details. Stateless.
struct MacPowerAdapterProvider {
    // The adapter of the snapshot's external adapter details, by the adapter
    // rule; absent without details or without positive watts.
    std::optional<AdapterInfo> read(const PowerSourceSnapshot& snapshot) const;

    bool operator==(const MacPowerAdapterProvider&) const = default;
};
