#pragma once

#include "Core/MonitoringService.h"

#include <QString>

#include <optional>

// This computer's battery, Apple USB devices, Bluetooth accessories and
// external meters, in that order, reading the hardware under `sysfsRoot`
// (absent: $OHMCREST_SYSFS_ROOT, else /sys). This computer's reading is
// named after the computer, "Este Mac" when it has no name.
MonitoringService::Providers defaultProviders(const std::optional<QString>& sysfsRoot = std::nullopt);
