#pragma once

#include "Platform/NotificationCenter.h"

#include <QDBusConnection>
#include <QObject>

class QDBusMessage;

// Notifications through the desktop's org.freedesktop.Notifications server on
// the session bus. There is no permission model there: permission counts as
// granted, and the status as authorized, while a server answers; without a
// bus or a server the status stays not determined, so a later request can
// succeed once a server appears.
class DBusNotificationCenter final : public NotificationCenter {
public:
    static inline const QString standardService = QStringLiteral("org.freedesktop.Notifications");

    explicit DBusNotificationCenter(QDBusConnection connection = QDBusConnection::sessionBus(),
                                    QString service = standardService);

    void requestAuthorization(PermissionAnswer done) override;
    void authorizationStatus(StatusAnswer done) override;
    void add(const NotificationRequest& request, AddAnswer done) override;

    // The hints sent with a request: the opaque form of its identifier, the
    // sender's desktop entry, and the default sound or the explicit lack of one.
    static QVariantMap hints(const NotificationRequest& request);

    // What the bus sees of a request's identifier. The identifier holds the
    // device key (a USB or Bluetooth serial number), which has no business on
    // a bus every session client can watch: the bus gets a keyed hash instead,
    // the same for the same identifier while the process runs and unrelated
    // to it for anyone without the process's random key.
    static QString opaqueIdentifier(const QString& identifier);

private:
    using Reply = std::function<void(const QDBusMessage& reply)>;
    void call(const QString& method, const QVariantList& arguments, Reply done);

    QDBusConnection m_connection;
    QString m_service;
    // Parent of the pending-call watchers, so none outlives the center.
    QObject m_calls;
};
