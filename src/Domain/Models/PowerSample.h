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
    std::optional<double> inputPower;    // W
    std::optional<double> batteryPower;  // W
    std::optional<double> batteryLevel;  // percent
    std::optional<double> voltage;       // battery, V
    std::optional<double> current;       // battery, A
    std::optional<double> temperature;   // °C
    // The provenances of the first three values and the state sit together
    // at the end, where they pack without padding: a long history read holds
    // millions of samples.
    DataSource inputPowerSource = DataSource::unavailable;
    DataSource batteryPowerSource = DataSource::unavailable;
    DataSource batteryLevelSource = DataSource::unavailable;
    ChargingState chargingState = ChargingState::unknown;

    // The input power when it counts as a real measurement and is a plausible
    // power: energy, statistics and charts never see any other.
    std::optional<double> realInputPower() const
    {
        return isReal(inputPowerSource) ? Plausible::power(inputPower) : std::nullopt;
    }

    bool operator==(const PowerSample&) const = default;
};

// Whether two device keys or names of samples are the same text. Samples
// read from the store share one string per distinct text, so the same place
// answers without comparing characters.
inline bool sameText(const QString& a, const QString& b)
{
    return (a.constData() == b.constData() && a.size() == b.size()) || a == b;
}
