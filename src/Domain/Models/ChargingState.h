/*
 * Defines the charging states with two separate texts for each: a stored name in the table and a
 * display label from label().
 */
#pragma once

#include "Domain/Models/EnumTable.h"

enum class ChargingState { charging, discharging, full, connectedNotCharging, unknown };

/* A state without an entry here would be stored as a null string and could not be read back. */
template <>
struct EnumTable<ChargingState> {
    static constexpr std::array<std::pair<ChargingState, std::string_view>, 5> entries{{
        {ChargingState::charging, "charging"},
        {ChargingState::discharging, "discharging"},
        {ChargingState::full, "full"},
        {ChargingState::connectedNotCharging, "connectedNotCharging"},
        {ChargingState::unknown, "unknown"},
    }};
};

QString label(ChargingState state);
