#pragma once

#include "Domain/Models/AlertTrigger.h"
#include "Platform/NotificationAuthorization.h"
#include "Platform/NotificationCenter.h"

#include <QFuture>
#include <QObject>

#include <memory>

// Asks for permission to post notifications, keeps the permission status for
// the screens, and posts one immediate notification per alert. Main thread
// only; the asynchronous operations return futures that finish on the main
// thread once the desktop has answered (a future of a service destroyed
// meanwhile finishes cancelled).
class NotificationService final : public QObject {
    Q_OBJECT

public:
    // Over the desktop's notification server on the session bus.
    explicit NotificationService(QObject* parent = nullptr);
    explicit NotificationService(std::unique_ptr<NotificationCenter> center, QObject* parent = nullptr);
    ~NotificationService() override;

    // The status last read; not determined until the first refresh.
    NotificationAuthorization authorization() const { return m_authorization; }

    // Asks for permission to show alerts with sound; never fails. Always ends
    // by refreshing the status; the result is whether permission was granted.
    QFuture<bool> requestAuthorization();
    // Reads the status again; observers hear of it only when it changed.
    QFuture<void> refreshStatus();
    // Posts the trigger at once when authorized or provisional; otherwise
    // does nothing. Never fails: a failure to post is only logged.
    QFuture<void> post(const AlertTrigger& trigger);

    // The notification a trigger becomes: the kind's title, the message,
    // the default sound for high power and high temperature only, and the
    // identifier "<kind>-<device key>-<seconds since 1970>".
    static NotificationRequest request(const AlertTrigger& trigger);

signals:
    void authorizationChanged(NotificationAuthorization authorization);

private:
    void refresh(std::function<void()> done);
    void setAuthorization(NotificationAuthorization authorization);

    std::unique_ptr<NotificationCenter> m_center;
    NotificationAuthorization m_authorization = NotificationAuthorization::notDetermined;
};
