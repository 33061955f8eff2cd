#pragma once

#include "Domain/Models/ChargingSession.h"
#include "Domain/Models/EnergyResult.h"
#include "Domain/Models/Timestamp.h"

#include <QList>

#include <optional>

// A period condensed for the history and statistics screens.
struct PowerSummary {
    std::optional<double> averagePower;  // W, mean of the points above 0.5 W
    std::optional<double> peakPower;     // W
    std::optional<Timestamp> peakDate;
    std::optional<EnergyResult> energy;  // all devices together
    double connectedSeconds = 0;
    double chargingSeconds = 0;
    QList<ChargingSession> sessions;  // at least 60 s long, latest start first
    qsizetype realSampleCount = 0;

    bool operator==(const PowerSummary&) const = default;
};
