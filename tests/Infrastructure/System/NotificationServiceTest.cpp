/*
 * Tests the notification service against a fake center whose answers come from the event loop, so
 * each call returns a future that a test must wait on before checking anything. The fixture gives
 * the center to the service and keeps a plain pointer to it, through which tests set statuses and
 * errors and read what was added. Covered are the building of requests, the rule on which statuses
 * allow posting, change signals, error logging, and what happens to pending futures when the
 * service is destroyed.
 */
#include "Infrastructure/System/NotificationService.h"

#include "Support/FutureWait.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTimer>

namespace {

// Answers like a real center: later, from the event loop, and never once
// it is gone.
class FakeCenter final : public NotificationCenter {
public:
    NotificationAuthorization status = NotificationAuthorization::notDetermined;
    bool grants = true;
    std::optional<QString> permissionError;
    std::optional<QString> addError;
    QList<NotificationRequest> added;
    int statusReads = 0;

    void requestAuthorization(PermissionAnswer done) override
    {
        // With m_context as the receiver, a pending call is dropped when the center is destroyed,
        // so the captured this is not used afterwards.
        QTimer::singleShot(0, &m_context, [this, done] {
            // The status changes before the answer is given, so a status read made in response
            // already sees authorized. A refusal or an error leaves it as it was.
            if (!permissionError && grants)
                status = NotificationAuthorization::authorized;
            done(grants && !permissionError, permissionError);
        });
    }
    void authorizationStatus(StatusAnswer done) override
    {
        QTimer::singleShot(0, &m_context, [this, done] {
            ++statusReads;
            done(status);
        });
    }
    void add(const NotificationRequest& request, AddAnswer done) override
    {
        QTimer::singleShot(0, &m_context, [this, request, done] {
            // A request that fails is not recorded, so the size of the list counts successful
            // posts only.
            if (!addError)
                added.append(request);
            done(addError);
        });
    }

private:
    QObject m_context;
};

// Name and message are fixed because the tests vary only the kind, the key and the time.
AlertTrigger trigger(AlertKind kind, QString key, qint64 msecs)
{
    return AlertTrigger{kind, std::move(key), QStringLiteral("iPhone de Ana"),
                        QStringLiteral("iPhone de Ana ha alcanzado el 100 %"), timestampFromMSecs(msecs)};
}

struct Fixture {
    // Owned by the service through the unique_ptr below and valid only while the service lives. It
    // must be declared first, since members are initialized in order of declaration and the
    // service takes this pointer.
    FakeCenter* center = new FakeCenter;
    NotificationService service{std::unique_ptr<NotificationCenter>(center)};

    // The service learns of a new status only through a refresh, so setting it on the center is
    // not enough. A failed ASSERT in here leaves just this helper, and the calling test goes on.
    void authorize(NotificationAuthorization status)
    {
        center->status = status;
        ASSERT_TRUE(finishes(service.refreshStatus()));
        ASSERT_EQ(service.authorization(), status);
    }
};

}  // namespace

TEST(NotificationService, RequestBuildsTitleBodySoundAndIdentifier)
{
    const auto full = NotificationService::request(
        trigger(AlertKind::fullyCharged, QStringLiteral("usb.ABC"), 1'700'000'000'000));
    EXPECT_EQ(full.title, QStringLiteral("Batería completamente cargada"));
    EXPECT_EQ(full.body, QStringLiteral("iPhone de Ana ha alcanzado el 100 %"));
    EXPECT_FALSE(full.playsDefaultSound);
    // The identifier is kind, key and time in seconds joined by hyphens. A whole second keeps one
    // decimal, so 1'700'000'000'000 ms ends in .0.
    EXPECT_EQ(full.identifier, QStringLiteral("fullyCharged-usb.ABC-1700000000.0"));

    const auto hot = NotificationService::request(
        trigger(AlertKind::highPower, QStringLiteral("mac.internal"), 1'700'000'000'500));
    EXPECT_EQ(hot.identifier, QStringLiteral("highPower-mac.internal-1700000000.5"));

    const auto later = NotificationService::request(
        trigger(AlertKind::highPower, QStringLiteral("mac.internal"), 1'700'000'000'123));
    EXPECT_EQ(later.identifier, QStringLiteral("highPower-mac.internal-1700000000.123"));
    // The same kind and key at another moment must give another identifier, here .5 against .123
    // within one second.
    EXPECT_NE(later.identifier, hot.identifier);

    // Going through all kinds means that one added later is expected to be silent unless it is
    // named here.
    for (AlertKind kind : allCases<AlertKind>()) {
        const bool loud = kind == AlertKind::highPower || kind == AlertKind::highTemperature;
        EXPECT_EQ(NotificationService::request(trigger(kind, QStringLiteral("k"), 0)).playsDefaultSound, loud)
            << storedForm(kind).toStdString();
    }
}

TEST(NotificationService, IdentifierIgnoresTheUserLocale)
{
    // Spanish writes a decimal comma, so a number formatted by locale would give 1234567890,25.
    // The default is global to the process and is put back before the check, so that later tests
    // do not inherit it.
    QLocale::setDefault(QLocale(QLocale::Spanish, QLocale::Spain));
    const auto request = NotificationService::request(
        trigger(AlertKind::lowBattery, QStringLiteral("bt.aa"), 1'234'567'890'250));
    QLocale::setDefault(QLocale::c());
    EXPECT_EQ(request.identifier, QStringLiteral("lowBattery-bt.aa-1234567890.25"));
}

TEST(NotificationService, PostsOnlyWhenAuthorizedOrProvisional)
{
    const struct {
        NotificationAuthorization status;
        bool posts;
    } cases[] = {
        {NotificationAuthorization::notDetermined, false}, {NotificationAuthorization::denied, false},
        {NotificationAuthorization::authorized, true},     {NotificationAuthorization::provisional, true},
        {NotificationAuthorization::ephemeral, false},
    };
    for (const auto& c : cases) {
        Fixture f;
        // A new service already starts at notDetermined, so that case posts without the status
        // having been read at all.
        if (c.status != NotificationAuthorization::notDetermined)
            f.authorize(c.status);
        LogCapture log;
        ASSERT_TRUE(finishes(f.service.post(trigger(AlertKind::highTemperature, QStringLiteral("mac.internal"), 0))));
        EXPECT_EQ(f.center->added.size(), c.posts ? 1 : 0) << storedForm(c.status).toStdString();
        // An alert held back for lack of permission is normal and leaves no log line.
        EXPECT_TRUE(log.lines.isEmpty());
    }
}

TEST(NotificationService, PostedRequestIsTheTriggersNotification)
{
    Fixture f;
    f.authorize(NotificationAuthorization::authorized);
    const auto alert = trigger(AlertKind::highTemperature, QStringLiteral("mac.internal"), 1'700'000'000'000);
    ASSERT_TRUE(finishes(f.service.post(alert)));
    ASSERT_EQ(f.center->added.size(), 1);
    EXPECT_EQ(f.center->added.first(), NotificationService::request(alert));
    EXPECT_TRUE(f.center->added.first().playsDefaultSound);
}

TEST(NotificationService, AFailedPostIsLoggedOnly)
{
    Fixture f;
    f.authorize(NotificationAuthorization::authorized);
    f.center->addError = QStringLiteral("server gone");
    LogCapture log;
    const auto future = f.service.post(trigger(AlertKind::lowBattery, QStringLiteral("k"), 0));
    ASSERT_TRUE(finishes(future));
    // A failed post still finishes its future normally; the log is the only place where the error
    // shows.
    EXPECT_FALSE(future.isCanceled());
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0].category, QStringLiteral("alerts"));
    EXPECT_EQ(log.lines[0].level, LogLevel::error);
    EXPECT_EQ(log.lines[0].message, QStringLiteral("No se pudo enviar la notificación: server gone"));
}

TEST(NotificationService, RefreshNotifiesOnlyOnChange)
{
    Fixture f;
    QSignalSpy changed(&f.service, &NotificationService::authorizationChanged);
    EXPECT_EQ(f.service.authorization(), NotificationAuthorization::notDetermined);

    ASSERT_TRUE(finishes(f.service.refreshStatus()));
    // The refresh read the same status that the service started with, so nothing is signalled.
    EXPECT_EQ(changed.count(), 0);

    f.center->status = NotificationAuthorization::denied;
    ASSERT_TRUE(finishes(f.service.refreshStatus()));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<NotificationAuthorization>(), NotificationAuthorization::denied);

    ASSERT_TRUE(finishes(f.service.refreshStatus()));
    EXPECT_EQ(changed.count(), 1);
}

TEST(NotificationService, GrantedRequestRefreshesTheStatus)
{
    Fixture f;
    LogCapture log;
    auto future = f.service.requestAuthorization();
    ASSERT_TRUE(finishes(future));
    EXPECT_TRUE(future.result());
    EXPECT_EQ(f.service.authorization(), NotificationAuthorization::authorized);
    // The request itself causes this one read, since the test has not called refreshStatus().
    EXPECT_EQ(f.center->statusReads, 1);
    EXPECT_TRUE(log.lines.isEmpty());

    // The fake keeps the status authorized from the first round, so the false result below comes
    // from the answer to the request and not from the status.
    f.center->grants = false;
    future = f.service.requestAuthorization();
    ASSERT_TRUE(finishes(future));
    EXPECT_FALSE(future.result());
    EXPECT_EQ(f.center->statusReads, 2);
}

TEST(NotificationService, FailedRequestIsLoggedRefreshedAndNotGranted)
{
    Fixture f;
    f.center->permissionError = QStringLiteral("No hay servidor");
    // Differs from the initial status, so seeing denied afterwards shows that the status is read
    // again even when the request failed.
    f.center->status = NotificationAuthorization::denied;
    LogCapture log;
    const auto future = f.service.requestAuthorization();
    ASSERT_TRUE(finishes(future));
    EXPECT_FALSE(future.result());
    EXPECT_EQ(f.center->statusReads, 1);
    EXPECT_EQ(f.service.authorization(), NotificationAuthorization::denied);
    ASSERT_EQ(log.lines.size(), 1);
    EXPECT_EQ(log.lines[0].category, QStringLiteral("alerts"));
    EXPECT_EQ(log.lines[0].level, LogLevel::error);
    EXPECT_EQ(log.lines[0].message, QStringLiteral("Permiso de notificaciones: No hay servidor"));
}

TEST(NotificationService, FuturesOfADestroyedServiceFinishCancelled)
{
    QFuture<bool> future;
    {
        // The fixture goes away before the event loop has run, so the center's answer is never
        // delivered. The future must still finish, as cancelled, or anyone waiting on it would
        // hang.
        Fixture f;
        future = f.service.requestAuthorization();
    }
    ASSERT_TRUE(finishes(future));
    EXPECT_TRUE(future.isCanceled());
}
