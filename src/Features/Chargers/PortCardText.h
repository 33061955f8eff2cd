#pragma once

#include "Domain/Models/PortLoad.h"
#include "Features/Common/Tone.h"

#include <QString>

#include <optional>

// The texts of one port card on the chargers screen, from the port's load.
namespace PortCardText {

// "USB-C · C1", the port id isolated as a stored text.
QString title(const PortSpec& port);
// Symbol of the port's connector.
QString symbol(const PortSpec& port);
// "máx. 22,5 W" with one decimal for a fractional maximum, "máx. 100 W" for a
// whole one.
QString maximum(const PortSpec& port);

// The power: its watt text; without a value "Desconocida" on an occupied
// port and "—" on a free one (both gray, a value in the primary colour).
QString powerText(const PortLoad& load);

// The estimate field is offered on an occupied port whose power is not a
// real measurement.
bool showsEstimateField(const PortLoad& load);

// The bar: power over the port's maximum (none without a power), orange for
// an estimate and green otherwise.
std::optional<double> barFraction(const PortLoad& load);
Tone barTone(const PortLoad& load);

}  // namespace PortCardText
