/*
 * Turns a charging state into its Spanish display text; the stored form comes from EnumTable
 * instead.
 */
#include "Domain/Models/ChargingState.h"

QString label(ChargingState state)
{
    switch (state) {
    case ChargingState::charging: return QStringLiteral("Cargando");
    case ChargingState::discharging: return QStringLiteral("Con batería");
    case ChargingState::full: return QStringLiteral("Carga completa");
    case ChargingState::connectedNotCharging: return QStringLiteral("Conectado, sin cargar");
    case ChargingState::unknown: return QStringLiteral("Desconocido");
    }
    // Reached only by a value outside the enumeration, which gives a null string.
    return {};
}
