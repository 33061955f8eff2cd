/*
 * Wraps the callback-based notification center in futures and caches the permission status.
 * Requests for permission and explicit refreshes both pass through refresh(), which updates the
 * cache and signals a change before running the caller's completion. post() consults that cache
 * and does not ask the center, so the status has to be refreshed before alerts can go out.
 */
#include "Infrastructure/System/NotificationService.h"

#include "Domain/Models/NumberText.h"
#include "Platform/DBusNotificationCenter.h"
#include "Platform/Log.h"

#include <QPointer>
#include <QPromise>

namespace {

// A promise shared by the completions that may finish it; a promise dropped
// unfinished finishes its future as cancelled, so no caller waits forever.
template <typename T>
std::shared_ptr<QPromise<T>> startedPromise()
{
    auto promise = std::make_shared<QPromise<T>>();
    promise->start();
    return promise;
}

}  // namespace

NotificationService::NotificationService(QObject* parent)
    : NotificationService(std::make_unique<DBusNotificationCenter>(), parent)
{}

NotificationService::NotificationService(std::unique_ptr<NotificationCenter> center, QObject* parent)
    : QObject(parent), m_center(std::move(center))
{}

NotificationService::~NotificationService() = default;

QFuture<bool> NotificationService::requestAuthorization()
{
    auto promise = startedPromise<bool>();
    QPointer<NotificationService> self(this);
    // The answer may come after the service is gone, so the callback holds a guarded pointer.
    // Returning early drops the promise, which cancels the future.
    m_center->requestAuthorization([self, promise](bool granted, std::optional<QString> error) {
        if (!self)
            return;
        if (error) {
            Log::alerts().error(u"Permiso de notificaciones: %{public}s", {*error});
            // An error counts as a refusal, even if the answer also said granted.
            granted = false;
        }
        // The promise finishes only after the refresh, so whoever waits on the future finds
        // authorization() already up to date.
        self->refresh([promise, granted] {
            promise->addResult(granted);
            promise->finish();
        });
    });
    return promise->future();
}

QFuture<void> NotificationService::refreshStatus()
{
    auto promise = startedPromise<void>();
    refresh([promise] { promise->finish(); });
    return promise->future();
}

void NotificationService::refresh(std::function<void()> done)
{
    QPointer<NotificationService> self(this);
    m_center->authorizationStatus([self, done = std::move(done)](NotificationAuthorization status) {
        if (!self)
            return;
        self->setAuthorization(status);
        done();
    });
}

void NotificationService::setAuthorization(NotificationAuthorization authorization)
{
    if (authorization == m_authorization)
        return;
    m_authorization = authorization;
    emit authorizationChanged(m_authorization);
}

QFuture<void> NotificationService::post(const AlertTrigger& trigger)
{
    auto promise = startedPromise<void>();
    // Without permission the future comes back already finished, so callers need no special case
    // for a skipped alert.
    if (!allowsPosting(m_authorization)) {
        promise->finish();
        return promise->future();
    }
    m_center->add(request(trigger), [promise](std::optional<QString> error) {
        if (error)
            Log::alerts().error(u"No se pudo enviar la notificación: %{public}s", {*error});
        // Finishes on failure as well, so the future does not reveal whether the notification was
        // posted.
        promise->finish();
    });
    return promise->future();
}

NotificationRequest NotificationService::request(const AlertTrigger& trigger)
{
    NotificationRequest request;
    // The same kind, device and time give the same identifier, while a later alert of that kind
    // for that device gets a new one.
    request.identifier = storedForm(trigger.kind) + QLatin1Char('-') + trigger.deviceKey + QLatin1Char('-')
                         + NumberText::shortest(toSeconds(trigger.date));
    request.title = title(trigger.kind);
    request.body = trigger.message;
    request.playsDefaultSound = trigger.kind == AlertKind::highPower || trigger.kind == AlertKind::highTemperature;
    return request;
}
