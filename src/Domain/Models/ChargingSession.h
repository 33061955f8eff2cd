#pragma once

#include "Domain/Models/EnergyResult.h"
#include "Domain/Models/Timestamp.h"

#include <QString>

#include <optional>

// One uninterrupted stretch during which a device reported itself charging.
struct ChargingSession {
    QString deviceKey;
    QString deviceName;
    Timestamp start;
    Timestamp end;
    std::optional<double> startLevel;  // percent, whatever its source
    std::optional<double> endLevel;    // percent, whatever its source
    std::optional<EnergyResult> energy;
    std::optional<double> peakPower;     // W
    std::optional<double> averagePower;  // W, mean of all real input-power values

    // Identity in lists: device key, "-", start in seconds since 1970 as a
    // double prints ("mac.internal-1700000000.0").
    QString id() const;

    bool operator==(const ChargingSession&) const = default;
};
