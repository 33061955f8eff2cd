/*
 * Turns a port and its load into the texts, bar fraction and tone a card displays, with no state
 * of its own. A missing power is kept apart from a power of zero throughout.
 */
#include "Features/Chargers/PortCardText.h"

#include "Core/Format.h"
#include "DesignSystem/PlainText.h"

#include <cmath>

namespace PortCardText {

QString title(const PortSpec& port)
{
    return (port.type == PortType::usbC ? QStringLiteral("USB-C") : QStringLiteral("USB-A")) + QStringLiteral(" · ")
           + PlainText::isolated(port.id);
}

QString symbol(const PortSpec& port)
{
    return port.type == PortType::usbA ? QStringLiteral("cable.connector")
                                       : QStringLiteral("cable.connector.horizontal");
}

QString maximum(const PortSpec& port)
{
    // 22.5 truncates to 22 and so gets one decimal; 100 equals its truncation and gets none.
    const bool whole = std::isfinite(port.maxWatts) && std::trunc(port.maxWatts) == port.maxWatts;
    return QStringLiteral("máx. ") + Format::number(port.maxWatts, whole ? 0 : 1) + QStringLiteral(" W");
}

QString powerText(const PortLoad& load)
{
    if (load.power.value)
        return Format::watts(*load.power.value);
    return load.deviceName ? QStringLiteral("Desconocida") : QStringLiteral("—");
}

bool showsEstimateField(const PortLoad& load) { return load.deviceName.has_value() && !isReal(load.power.source); }

std::optional<double> barFraction(const PortLoad& load)
{
    if (!load.power.value)
        return std::nullopt;
    // A maximum of 0 gives infinity or NaN, which becomes no bar at all. The result is not
    // clamped: 30 W on a 20 W port gives 1.5.
    const double fraction = *load.power.value / load.port.maxWatts;
    return std::isfinite(fraction) ? std::optional(fraction) : std::nullopt;
}

Tone barTone(const PortLoad& load) { return load.power.source == DataSource::estimated ? Tone::orange : Tone::green; }

}  // namespace PortCardText
