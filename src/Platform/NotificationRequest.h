#pragma once

#include <QString>

// One immediate notification as handed to the desktop.
struct NotificationRequest {
    QString identifier;
    QString title;
    QString body;  // plain text; the notification center escapes it where markup is understood
    bool playsDefaultSound = false;

    bool operator==(const NotificationRequest&) const = default;
};
