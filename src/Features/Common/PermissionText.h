#pragma once

#include "Platform/NotificationAuthorization.h"

#include <QString>

#include <optional>

// How the desktop's decision on notifications is told, on the alerts and
// settings screens alike.
namespace PermissionText {

// The permission line (after "Permiso: " on the alerts screen).
QString status(NotificationAuthorization decision);
// The button the line offers, if any.
std::optional<QString> action(NotificationAuthorization decision);

}  // namespace PermissionText
