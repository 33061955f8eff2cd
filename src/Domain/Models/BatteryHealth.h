/*
 * Holds a battery's cycle, capacity and condition figures, each optional so that an unknown figure
 * stays distinct from zero.
 */
#pragma once

#include <QString>

#include <optional>

struct BatteryHealth {
    std::optional<int> cycleCount;
    std::optional<int> designCycleCount;
    std::optional<double> designCapacitymAh;
    std::optional<double> fullChargeCapacitymAh;
    std::optional<double> remainingCapacitymAh;
    // A short Spanish rating of the battery.
    std::optional<QString> condition;

    bool operator==(const BatteryHealth&) const = default;
};
