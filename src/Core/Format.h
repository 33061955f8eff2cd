#pragma once

#include "Core/DisplayPreferences.h"
#include "Domain/Models/Clock.h"
#include "Domain/Models/Timestamp.h"

#include <QString>

#include <optional>

// Display formatting in the user's current locale, read at every call.
namespace Format {

// Exactly `decimals` fraction digits, with the locale's separators.
QString number(double value, int decimals);
// A power figure: one fraction digit below 10 W in magnitude, none from
// 10 W on, then " W" (9.96 gives "10,0 W" in Spanish, 10 gives "10 W").
QString watts(double value);
// The same, or "No disponible" without a value.
QString watts(std::optional<double> value);
QString relative(std::optional<Timestamp> date, const Clock& clock = Clock::system());
QString temperature(std::optional<double> celsius, TemperatureUnit unit);
QString energy(std::optional<double> wattHours, EnergyUnit unit);

}  // namespace Format
