/*
 * Runs the notification service end to end over D-Bus. The outer test starts this same binary
 * again under a virtual display, a private bus and dunst, with a filter that selects the session
 * tests, and judges that run by its exit code and printed summary. Inside, the tests refresh or
 * request authorization first, then post alerts and look for them in dunst's history or in a
 * recording server registered on the same bus. An environment variable tells the two runs apart,
 * which also keeps the outer test from starting itself again.
 */
#include "Infrastructure/System/NotificationService.h"

#include "Platform/DBusNotificationCenter.h"
#include "Support/FutureWait.h"
#include "Support/LogCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// The service against a real notification server: dunst on a private session
// bus and a virtual display. The first test builds that session and runs the
// tests of NotificationServiceOnDunstSession inside it; those skip themselves
// anywhere else.

namespace {

// An unset variable reads as an empty string, so an ordinary run counts as outside.
bool insideDunstSession() { return qEnvironmentVariable("OHM_DUNST_SESSION") == QStringLiteral("1"); }

// A real server on a fresh session may take longer to answer than the fakes.
constexpr int serverAnswerMSecs = 10000;

// Gives empty output when the tool cannot start or takes over 5 seconds. Callers parsing it as
// JSON then get an empty object, so a failed call looks like an empty history and can be tried
// again.
QByteArray dunstctl(const QStringList& arguments)
{
    QProcess process;
    process.start(QStringLiteral("dunstctl"), arguments);
    if (!process.waitForFinished(5000)) {
        process.kill();
        process.waitForFinished(1000);
        return {};
    }
    return process.readAllStandardOutput();
}

// Each property in the history is an object with its value under "data". A missing name gives an
// empty string, and going through a variant lets values that are not strings be read too.
QString field(const QJsonObject& notification, const QString& name)
{
    return notification.value(name).toObject().value(QStringLiteral("data")).toVariant().toString();
}

// Closes what dunst shows, so it moves to the history, and reads the
// history back until a notification with `summary` shows up.
std::optional<QJsonObject> findInHistory(const QString& summary)
{
    // Holds the outcome of the polling below, which is why the result of qWaitFor itself can be
    // dropped: on a timeout this is still empty.
    std::optional<QJsonObject> found;
    (void)QTest::qWaitFor(
        [&] {
            // Has to come before the history is read in each round, because a notification still
            // on screen is not in the history yet.
            dunstctl({QStringLiteral("close-all")});
            const auto history = QJsonDocument::fromJson(dunstctl({QStringLiteral("history")})).object();
            // The history's data is an array of arrays, hence two loops. The search does not stop
            // at a match, so the last one with this summary wins.
            for (const auto& page : history.value(QStringLiteral("data")).toArray()) {
                for (const auto& entry : page.toArray()) {
                    if (field(entry.toObject(), QStringLiteral("summary")) == summary)
                        found = entry.toObject();
                }
            }
            return found.has_value();
        },
        10000);
    return found;
}

}  // namespace

TEST(NotificationServiceOnDunst, RunsAgainstARealServer)
{
    if (insideDunstSession())
        GTEST_SKIP() << "already inside the dunst session";
    // The first program not found skips the test, so a machine without these tools does not report
    // a failure.
    for (const char* program : {"Xvfb", "dbus-run-session", "dbus-send", "dunst", "dunstctl", "timeout"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is missing; scripts/setup installs xvfb, dbus, dbus-x11 and dunst";
    }

    // `timeout` kills its whole process group (display, bus, dunst and this
    // binary's second run) well before the wait below gives up.
    QProcess session;
    // Merging the channels keeps the nested run's errors in order with its results, in the one
    // text that the assertions print.
    session.setProcessChannelMode(QProcess::MergedChannels);
    // The limits are nested: a termination signal after 90 seconds, a forced kill 5 seconds later,
    // and the wait of 120 seconds outlasts both.
    session.start(QStringLiteral("timeout"),
                  {QStringLiteral("-k"), QStringLiteral("5"), QStringLiteral("90"), QStringLiteral("bash"),
                   QStringLiteral(OHM_SOURCE_DIR "/tests/Support/on-virtual-display.sh"),
                   QStringLiteral("dbus-run-session"), QStringLiteral("--"), QStringLiteral("bash"),
                   QStringLiteral(OHM_SOURCE_DIR "/tests/Support/with-dunst.sh"),
                   QCoreApplication::applicationFilePath(),
                   QStringLiteral("--gtest_filter=NotificationServiceOnDunstSession.*")});
    const bool finished = session.waitForFinished(120000);
    if (!finished) {
        session.kill();
        session.waitForFinished(5000);
    }
    // Read before the first assertion so that even a run that hung shows what it had printed.
    const QString output = QString::fromUtf8(session.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(session.exitStatus(), QProcess::NormalExit) << output.toStdString();
    EXPECT_EQ(session.exitCode(), 0) << output.toStdString();
    // The exit code is not enough, since a run whose tests were all skipped also exits with 0. The
    // number must match the count of NotificationServiceOnDunstSession tests, so adding or
    // removing one means changing it here.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 4 tests"))) << output.toStdString();
}

class NotificationServiceOnDunstSession : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip in SetUp keeps the test body from running, so no session test touches the bus of
        // an ordinary run.
        if (!insideDunstSession())
            GTEST_SKIP() << "runs inside the session NotificationServiceOnDunst.RunsAgainstARealServer builds";
    }
};

TEST_F(NotificationServiceOnDunstSession, AServerThatAnswersMeansAuthorized)
{
    NotificationService service;
    ASSERT_TRUE(finishes(service.refreshStatus(), serverAnswerMSecs));
    EXPECT_EQ(service.authorization(), NotificationAuthorization::authorized);

    // A second service that has not been refreshed shows that the request alone brings the status
    // up to date.
    NotificationService fresh;
    const auto granted = fresh.requestAuthorization();
    ASSERT_TRUE(finishes(granted, serverAnswerMSecs));
    EXPECT_TRUE(granted.result());
    EXPECT_EQ(fresh.authorization(), NotificationAuthorization::authorized);
}

TEST_F(NotificationServiceOnDunstSession, PostedAlertReachesTheServer)
{
    NotificationService service;
    // The status must be known before posting: a service still at notDetermined drops the alert
    // without logging it.
    ASSERT_TRUE(finishes(service.refreshStatus(), serverAnswerMSecs));

    const AlertTrigger alert{AlertKind::highPower, QStringLiteral("mac.internal"), QStringLiteral("Este Mac"),
                             QStringLiteral("Este Mac consume 95 W"), timestampFromMSecs(1'700'000'000'500)};
    LogCapture log;
    ASSERT_TRUE(finishes(service.post(alert), serverAnswerMSecs));
    const auto errors = log.atLeast(LogLevel::error);
    EXPECT_TRUE(errors.isEmpty()) << ::testing::PrintToString(errors);

    const auto shown = findInHistory(QStringLiteral("Consumo elevado"));
    // On failure the message carries the whole history, read afresh, to show what did arrive.
    ASSERT_TRUE(shown.has_value()) << dunstctl({QStringLiteral("history")}).toStdString();
    EXPECT_EQ(field(*shown, QStringLiteral("body")), QStringLiteral("Este Mac consume 95 W"));
    EXPECT_EQ(field(*shown, QStringLiteral("appname")), QStringLiteral("Ohmcrest"));
}

TEST_F(NotificationServiceOnDunstSession, WithoutAServerNothingIsGranted)
{
    // No server in these tests registers this bus name, so the request fails even though dunst is
    // running on the same bus.
    NotificationService service(std::make_unique<DBusNotificationCenter>(
        QDBusConnection::sessionBus(), QStringLiteral("org.ohmcrest.NoNotificationServer")));
    LogCapture log;
    const auto granted = service.requestAuthorization();
    ASSERT_TRUE(finishes(granted, serverAnswerMSecs));
    const auto errors = log.at(LogLevel::error);
    EXPECT_FALSE(granted.result());
    // A failed request leaves the status undecided; it must not be taken for a refusal by the
    // user.
    EXPECT_EQ(service.authorization(), NotificationAuthorization::notDetermined);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_EQ(errors[0].category, QStringLiteral("alerts"));
    EXPECT_TRUE(errors[0].message.startsWith(QStringLiteral("Permiso de notificaciones: ")))
        << errors[0].message.toStdString();
}

namespace {

// A notification server of this test's own, on the same bus, that records
// what it is sent and claims to understand body markup.
class RecordingServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    struct Call {
        QString application;
        QString summary;
        QString body;
        QVariantMap hints;
        int timeout = 0;
    };
    QList<Call> calls;

public slots:
    // Announcing body-markup matters for the test below, which expects the markup characters in
    // the body to arrive escaped.
    QStringList GetCapabilities() { return {QStringLiteral("body"), QStringLiteral("body-markup")}; }
    // Qt D-Bus sends the return value as the first output and the reference parameters after it,
    // so the reply is name, vendor, version and specification version.
    QString GetServerInformation(QString& vendor, QString& version, QString& specVersion)
    {
        vendor = QStringLiteral("ohmcrest");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("recorder");
    }
    // The unnamed parameters are the replaced id, the icon and the actions; they are accepted only
    // to match the method's D-Bus signature.
    uint Notify(const QString& application, uint, const QString&, const QString& summary, const QString& body,
                const QStringList&, const QVariantMap& hints, int timeout)
    {
        calls.append({application, summary, body, hints, timeout});
        // The count after appending serves as the id, so ids start at 1; zero is not a valid
        // notification id.
        return uint(calls.size());
    }
};

}  // namespace

TEST_F(NotificationServiceOnDunstSession, RequestReachesTheServerWithEscapedBodyAndHints)
{
    const QString serviceName = QStringLiteral("org.ohmcrest.RecordingNotifications");
    auto bus = QDBusConnection::sessionBus();
    RecordingServer server;
    ASSERT_TRUE(bus.registerService(serviceName));
    ASSERT_TRUE(
        bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &server, QDBusConnection::ExportAllSlots));

    NotificationService service(std::make_unique<DBusNotificationCenter>(bus, serviceName));
    ASSERT_TRUE(finishes(service.refreshStatus(), serverAnswerMSecs));
    ASSERT_EQ(service.authorization(), NotificationAuthorization::authorized);
    // The name holds markup and the key holds a serial-like text, so one alert exercises both the
    // escaping and the hiding of the key.
    const AlertTrigger quiet{AlertKind::fullyCharged, QStringLiteral("usb.F0T1234567890"),
                             QStringLiteral("Ratón <b>&</b>"), QStringLiteral("Ratón <b>&</b> al 100 %"),
                             timestampFromMSecs(1'700'000'000'000)};
    ASSERT_TRUE(finishes(service.post(quiet), serverAnswerMSecs));
    const AlertTrigger loud{AlertKind::highTemperature, QStringLiteral("mac.internal"), QStringLiteral("Este Mac"),
                            QStringLiteral("Este Mac a 45 °C"), timestampFromMSecs(1'700'000'000'250)};
    ASSERT_TRUE(finishes(service.post(loud), serverAnswerMSecs));

    // Withdrawn before the assertions below, so that an early return there leaves neither the
    // object nor the name registered.
    bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    bus.unregisterService(serviceName);

    ASSERT_EQ(server.calls.size(), 2);
    const auto& first = server.calls[0];
    EXPECT_EQ(first.application, QStringLiteral("Ohmcrest"));
    EXPECT_EQ(first.summary, QStringLiteral("Batería completamente cargada"));
    // Each markup character is escaped exactly once: < becomes &lt; and & becomes &amp;, while the
    // accent and the percent sign stay as they are.
    EXPECT_EQ(first.body, QStringLiteral("Ratón &lt;b&gt;&amp;&lt;/b&gt; al 100 %"));
    // In the notification protocol -1 leaves the display time to the server.
    EXPECT_EQ(first.timeout, -1);
    // The bus sees an opaque identifier, never the device key inside it.
    EXPECT_EQ(first.hints.value(QStringLiteral("x-ohmcrest-identifier")).toString(),
              DBusNotificationCenter::opaqueIdentifier(QStringLiteral("fullyCharged-usb.F0T1234567890-1700000000.0")));
    // Looks through all hints, so a key that leaked under another name would be caught too.
    for (const QVariant& hint : first.hints)
        EXPECT_FALSE(hint.toString().contains(QStringLiteral("F0T1234567890"))) << hint.toString().toStdString();
    // A quiet alert has to ask for silence outright and name no sound, while the loud one below
    // names its sound.
    EXPECT_EQ(first.hints.value(QStringLiteral("suppress-sound")).toBool(), true);
    EXPECT_FALSE(first.hints.contains(QStringLiteral("sound-name")));

    const auto& second = server.calls[1];
    EXPECT_EQ(second.summary, QStringLiteral("Temperatura elevada"));
    // The 250 milliseconds of the timestamp appear as .25 in the text that the opaque identifier
    // is made from.
    EXPECT_EQ(second.hints.value(QStringLiteral("x-ohmcrest-identifier")).toString(),
              DBusNotificationCenter::opaqueIdentifier(QStringLiteral("highTemperature-mac.internal-1700000000.25")));
    EXPECT_EQ(second.hints.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
}

#include "NotificationServiceDunstTest.moc"
