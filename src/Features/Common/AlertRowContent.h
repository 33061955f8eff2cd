#pragma once

#include "Domain/Models/AlertKind.h"

#include <QString>

class AlertEventRecord;

// What one logged alert shows, read once from its record: a row keeps no
// record, so a row of the log changes only when these values do.
struct AlertRowContent {
    AlertKind kind = AlertKind::fullyCharged;
    QString message;  // as drawn: the device's name in it isolated
    QString time;
    bool unread = false;
    // The kind's title, the stored message and the time, for screen readers:
    // each sentence ends in one stop.
    QString accessibleText;

    static AlertRowContent of(const AlertEventRecord& event);

    bool operator==(const AlertRowContent&) const = default;
};
