/*
 * Defines the display choices and pairs each enumerator with a fixed text through a specialisation
 * of EnumTable, so a new enumerator needs an entry in its table too.
 */
#pragma once

#include "Domain/Models/EnumTable.h"

// The user's display preferences; kept by the settings, taken by the formatters.
enum class AppearanceMode { system, light, dark };
// Under automatic, Format::energy() writes Wh below 1000 Wh and kWh from there on.
enum class EnergyUnit { automatic, wattHours, kilowattHours };
enum class TemperatureUnit { celsius, fahrenheit };

template <>
struct EnumTable<AppearanceMode> {
    // The length must match the entries: a larger one would add pairs with an empty text.
    static constexpr std::array<std::pair<AppearanceMode, std::string_view>, 3> entries{{
        {AppearanceMode::system, "system"},
        {AppearanceMode::light, "light"},
        {AppearanceMode::dark, "dark"},
    }};
};

template <>
struct EnumTable<EnergyUnit> {
    static constexpr std::array<std::pair<EnergyUnit, std::string_view>, 3> entries{{
        {EnergyUnit::automatic, "automatic"},
        {EnergyUnit::wattHours, "wattHours"},
        {EnergyUnit::kilowattHours, "kilowattHours"},
    }};
};

template <>
struct EnumTable<TemperatureUnit> {
    static constexpr std::array<std::pair<TemperatureUnit, std::string_view>, 2> entries{{
        {TemperatureUnit::celsius, "celsius"},
        {TemperatureUnit::fahrenheit, "fahrenheit"},
    }};
};
