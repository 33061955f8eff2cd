#pragma once

#include "Platform/NotificationAuthorization.h"
#include "Platform/NotificationRequest.h"

#include <QString>

#include <functional>
#include <optional>

// The desktop's notification facility. Every operation is asynchronous: it
// returns at once and calls its completion later on the calling thread's
// event loop (never from inside the call). A completion is dropped, not
// called, when the center is destroyed first.
class NotificationCenter {
public:
    virtual ~NotificationCenter() = default;

    // `error` is the description of a failed request; `granted` is false then.
    using PermissionAnswer = std::function<void(bool granted, std::optional<QString> error)>;
    using StatusAnswer = std::function<void(NotificationAuthorization status)>;
    using AddAnswer = std::function<void(std::optional<QString> error)>;

    // Asks to post alerts with sound.
    virtual void requestAuthorization(PermissionAnswer done) = 0;
    virtual void authorizationStatus(StatusAnswer done) = 0;
    // Delivers the notification at once.
    virtual void add(const NotificationRequest& request, AddAnswer done) = 0;
};
