/*
 * Gives each alert kind its Spanish title through a switch without a default, so a compiler that
 * warns about unhandled enumerators can point out a new kind that has no title.
 */
#include "Domain/Models/AlertKind.h"

QString title(AlertKind kind)
{
    switch (kind) {
    case AlertKind::fullyCharged: return QStringLiteral("Batería completamente cargada");
    case AlertKind::lowBattery: return QStringLiteral("Nivel de batería bajo");
    case AlertKind::chargingStarted: return QStringLiteral("Inicio de carga");
    case AlertKind::chargingEnded: return QStringLiteral("Fin de carga");
    case AlertKind::disconnected: return QStringLiteral("Desconexión");
    case AlertKind::highPower: return QStringLiteral("Consumo elevado");
    case AlertKind::highTemperature: return QStringLiteral("Temperatura elevada");
    case AlertKind::staleDevice: return QStringLiteral("Dispositivo sin actualizar");
    }
    // Reached only by a value outside the enumeration, which gets a null string.
    return {};
}
