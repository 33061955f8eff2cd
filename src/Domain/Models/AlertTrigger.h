#pragma once

#include "Domain/Models/AlertKind.h"
#include "Domain/Models/Timestamp.h"

#include <QString>

// One fired alert: stored in the alert log and posted as a notification.
struct AlertTrigger {
    AlertKind kind = AlertKind::fullyCharged;
    QString deviceKey;   // the key of the device's live reading
    QString deviceName;  // the name at the moment of firing, as the message begins
    QString message;
    Timestamp date;  // the evaluation time

    bool operator==(const AlertTrigger&) const = default;
};
