/*
 * Derives a session's identity from its device key and start alone.
 */
#include "Domain/Models/ChargingSession.h"

#include "Domain/Models/NumberText.h"

QString ChargingSession::id() const { return deviceKey + QLatin1Char('-') + NumberText::shortest(toSeconds(start)); }
