#pragma once

#include "Platform/PowerSources.h"

#include <QString>

#include <optional>

namespace PowerSourcesInfo {

// The internal battery's health as a short Spanish rating: "Normal",
// "Aceptable" or "Revisar", from the first "InternalBattery" source; absent
// when there is no such source or its health is unknown.
std::optional<QString> batteryHealthCondition(const PowerSourceSnapshot& snapshot);

}  // namespace PowerSourcesInfo
