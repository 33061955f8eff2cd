#pragma once

#include "Domain/Models/ChargingState.h"
#include "Domain/Models/DataSource.h"
#include "Domain/Models/Plausible.h"
#include "Domain/Models/Timestamp.h"

#include <QString>

#include <optional>

// One history point of one device: the flattened form in which readings are
// stored, charted and exported.
struct PowerSample {
    Timestamp timestamp;
    QString deviceKey;
    QString deviceName;
    std::optional<double> inputPower;  // W
    DataSource inputPowerSource = DataSource::unavailable;
    std::optional<double> batteryPower;  // W
    DataSource batteryPowerSource = DataSource::unavailable;
    std::optional<double> batteryLevel;  // percent
    DataSource batteryLevelSource = DataSource::unavailable;
    std::optional<double> voltage;      // battery, V
    std::optional<double> current;      // battery, A
    std::optional<double> temperature;  // °C
    ChargingState chargingState = ChargingState::unknown;

    // The input power when it counts as a real measurement and is a plausible
    // power: energy, statistics and charts never see any other.
    std::optional<double> realInputPower() const
    {
        return isReal(inputPowerSource) ? Plausible::power(inputPower) : std::nullopt;
    }

    bool operator==(const PowerSample&) const = default;
};
