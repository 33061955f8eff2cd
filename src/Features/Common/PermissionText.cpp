/*
 * Maps the notification decision to the Spanish texts shown for it, with a button only where the
 * user can still change something.
 */
#include "Features/Common/PermissionText.h"

namespace PermissionText {

QString status(NotificationAuthorization decision)
{
    switch (decision) {
    case NotificationAuthorization::notDetermined: return QStringLiteral("Sin solicitar");
    case NotificationAuthorization::denied: return QStringLiteral("Denegadas en Ajustes del Sistema");
    case NotificationAuthorization::authorized:
    case NotificationAuthorization::provisional:
    case NotificationAuthorization::ephemeral: return QStringLiteral("Permitidas");
    }
    // Reached by a value that none of the cases names.
    return QStringLiteral("Desconocido");
}

std::optional<QString> action(NotificationAuthorization decision)
{
    switch (decision) {
    case NotificationAuthorization::notDetermined: return QStringLiteral("Solicitar permiso");
    case NotificationAuthorization::denied: return QStringLiteral("Abrir Ajustes del Sistema");
    // Granted permissions, and values not named above, offer no button.
    default: return std::nullopt;
    }
}

}  // namespace PermissionText
