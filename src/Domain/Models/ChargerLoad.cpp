/*
 * Turns the port sums of a charger into the power drawn, the power left and the set of ports to
 * light. A figure is marked calculated while it rests on measurements alone, and a single
 * estimated port makes it estimated. remaining() builds on knownTotal() but is stricter, since it
 * refuses to answer while a port is unknown.
 */
#include "Domain/Models/ChargerLoad.h"

namespace {

// Below this a real reading is taken as a device that only sits on the port.
constexpr double poweredThresholdWatts = 0.5;

}  // namespace

SourcedValue ChargerLoad::knownTotal() const
{
    if (occupiedPorts == 0)
        return SourcedValue::unavailable(QStringLiteral("Sin dispositivos asignados"));
    if (measuredPorts == 0 && estimatedPorts == 0)
        return SourcedValue::unavailable(QStringLiteral("Ningún puerto tiene medición"));
    if (estimatedPorts == 0) {
        return SourcedValue::make(measuredWatts, DataSource::calculated,
                                  QStringLiteral("Suma de potencias medidas por los dispositivos"));
    }
    return SourcedValue::make(measuredWatts + estimatedWatts, DataSource::estimated,
                              QStringLiteral("Suma de puertos medidos y estimados"));
}

SourcedValue ChargerLoad::remaining() const
{
    const auto known = knownTotal();
    if (!known.value) {
        // Occupied ports without any figure are not the same as an empty charger, which has its
        // full nominal power left.
        if (occupiedPorts > 0)
            return SourcedValue::unavailable(QStringLiteral("Faltan mediciones"));
        return SourcedValue::make(totalMaxWatts, DataSource::calculated, QStringLiteral("Nominal sin carga asignada"));
    }
    // Subtracting a partial total would promise power that the unknown port may be using.
    if (unknownPorts > 0)
        return SourcedValue::unavailable(QString::number(unknownPorts) + QStringLiteral(" puerto(s) sin medición"));

    double left = totalMaxWatts - *known.value;
    // A known 210 W on a 200 W charger leaves 0, not -10.
    if (!(left >= 0))  // also catches NaN
        left = 0;
    if (estimatedPorts == 0)
        return SourcedValue::make(left, DataSource::calculated, QStringLiteral("Nominal menos potencia medida"));
    return SourcedValue::make(left, DataSource::estimated, QStringLiteral("Nominal menos potencia estimada"));
}

QSet<QString> ChargerLoad::poweredPortIDs() const
{
    QSet<QString> ids;
    for (const auto& load : ports) {
        if (load.power.isRealValue() && *load.power.value > poweredThresholdWatts)
            ids.insert(load.port.id);
    }
    return ids;
}
