#pragma once

#include "Domain/Models/Clock.h"
#include "Domain/Models/DeviceReading.h"
#include "Features/Common/Tone.h"

#include <QString>

#include <optional>

class DeviceRecord;

// The texts of one device card on the dashboard. A card without a reading
// shows no power (unavailable, "Sin lectura"), no level and an unknown state.
struct DeviceLiveCardText {
    QString subtitle;                    // the port label, else the category's label
    SourcedValue power;                  // the reading's input power
    QString powerText;                   // watt text, or "No disponible"
    std::optional<double> batteryLevel;  // none outside 0–100 %
    ChargingState state = ChargingState::unknown;
    QString stateText;
    Tone stateTone = Tone::gray;
    std::optional<double> levelFraction;  // battery level over 100
    QString tooltip;                      // "Actualizado: <relative> · Potencia: <origin>"

    static DeviceLiveCardText make(const DeviceRecord& device, const std::optional<DeviceReading>& reading,
                                   const std::optional<QString>& portLabel, const Clock& clock = Clock::system());
};
