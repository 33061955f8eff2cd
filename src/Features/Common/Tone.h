#pragma once

#include "Domain/Models/ChargingState.h"

#include <optional>

// The meaning of a colour in a screen rule; the widgets map it to the design
// system's palette. Kept apart from the palette so the rules need no widgets.
enum class Tone { green, orange, red, electric, gray };

// Colour of a charging state: charging and full green, discharging orange,
// connected without charging electric, unknown (and no reading at all) gray.
constexpr Tone chargingStateTone(std::optional<ChargingState> state)
{
    if (!state)
        return Tone::gray;
    switch (*state) {
    case ChargingState::charging:
    case ChargingState::full: return Tone::green;
    case ChargingState::discharging: return Tone::orange;
    case ChargingState::connectedNotCharging: return Tone::electric;
    case ChargingState::unknown: return Tone::gray;
    }
    return Tone::gray;
}
