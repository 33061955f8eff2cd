/*
 * Exercises Theme over real D-Bus: a fake portal answers Read and sends SettingChanged, and the
 * theme must take the first value and follow later ones. The outer test launches this same
 * executable again with an environment variable and a test filter, then judges the child by its
 * exit code and output. In the child, the fixture puts the portal on the bus, and each test sets
 * the portal's scheme before it creates the Theme, so that the first read finds it.
 */
#include "DesignSystem/Theme.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

// The theme against a settings portal on a private session bus. The first
// test starts that bus and runs the tests of ThemeOnPrivateBus inside it;
// those skip themselves anywhere else.

namespace {

// The outer test sets this variable for its child process. Without it the inner tests skip, so
// they don't claim the portal's name on the user's own session bus.
bool insidePrivateBus() { return qEnvironmentVariable("OHM_PRIVATE_BUS") == QStringLiteral("1"); }

const auto kService = QStringLiteral("org.freedesktop.portal.Desktop");
const auto kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const auto kInterface = QStringLiteral("org.freedesktop.portal.Settings");

}  // namespace

// A settings portal that knows only the colour scheme.
class FakeSettingsPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Settings")
public:
    uint scheme = 0;
    bool nested = false;

public slots:
    // ExportAllSlots puts this slot on the bus, so its signature is the D-Bus one: two strings in,
    // one variant out.
    QDBusVariant Read(const QString& group, const QString& key)
    {
        if (group != QLatin1String("org.freedesktop.appearance") || key != QLatin1String("color-scheme"))
            return QDBusVariant(QVariant());
        // Older portals answer with a variant inside the variant.
        const QVariant value = QVariant::fromValue(scheme);
        // With scheme 1, the nested reply is a variant holding a variant holding 1; the other
        // holds 1 directly.
        return nested ? QDBusVariant(QVariant::fromValue(QDBusVariant(value))) : QDBusVariant(value);
    }

public:
    void announce(uint newScheme)
    {
        scheme = newScheme;
        QDBusMessage signal = QDBusMessage::createSignal(kPath, kInterface, QStringLiteral("SettingChanged"));
        signal << QStringLiteral("org.freedesktop.appearance") << QStringLiteral("color-scheme")
               << QVariant::fromValue(QDBusVariant(QVariant::fromValue(newScheme)));
        // Finds by name the connection the fixture opened, so the signal comes from the connection
        // that owns the service.
        QDBusConnection(QStringLiteral("portal")).send(signal);
    }
};

TEST(ThemeOnPortal, RunsOnAPrivateSessionBus)
{
    if (insidePrivateBus())
        GTEST_SKIP() << "already on the private bus";
    for (const char* program : {"dbus-run-session", "timeout", "env"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is missing; scripts/setup installs dbus";
    }
    QProcess session;
    session.setProcessChannelMode(QProcess::MergedChannels);
    // The timeout program ends the child after 60 seconds and kills it 5 seconds later if it is
    // still running. Both come before the 90 seconds awaited below, so a hang normally shows as a
    // failing exit code with its output.
    session.start(QStringLiteral("timeout"),
                  {QStringLiteral("-k"), QStringLiteral("5"), QStringLiteral("60"), QStringLiteral("dbus-run-session"),
                   QStringLiteral("--"), QStringLiteral("env"), QStringLiteral("OHM_PRIVATE_BUS=1"),
                   QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=ThemeOnPrivateBus.*")});
    const bool finished = session.waitForFinished(90000);
    if (!finished) {
        session.kill();
        session.waitForFinished(5000);
    }
    const QString output = QString::fromUtf8(session.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(session.exitCode(), 0) << output.toStdString();
    // Skipped tests also exit with 0, so the count proves that both inner tests ran. It must
    // change when ThemeOnPrivateBus gains or loses a test.
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 2 tests"))) << output.toStdString();
}

class ThemeOnPrivateBus : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!insidePrivateBus())
            GTEST_SKIP() << "runs inside the bus ThemeOnPortal.RunsOnAPrivateSessionBus starts";
        // The portal has a connection of its own, as a separate process would.
        bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("portal"));
        ASSERT_TRUE(bus.isConnected());
        // The object is exported before the name is claimed, so whoever finds the service finds
        // the object as well.
        ASSERT_TRUE(bus.registerObject(kPath, &portal, QDBusConnection::ExportAllSlots));
        ASSERT_TRUE(bus.registerService(kService));
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after SetUp has skipped, and then there is nothing to
        // undo.
        if (!insidePrivateBus())
            return;
        bus.unregisterService(kService);
        bus.unregisterObject(kPath);
        QDBusConnection::disconnectFromBus(QStringLiteral("portal"));
    }

    // QDBusConnection has no default constructor; this handle only fills the place until SetUp
    // connects.
    QDBusConnection bus{QStringLiteral("portal")};
    FakeSettingsPortal portal;
};

TEST_F(ThemeOnPrivateBus, SystemAppearanceReadsThePortalAndFollowsItsChanges)
{
    portal.scheme = Theme::preferDark;
    Theme theme(AppearanceMode::system);
    // The answer arrives through the event loop, which qWaitFor keeps running.
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme.portalScheme().has_value(); }, 5000));
    EXPECT_EQ(theme.scheme(), ColorScheme::dark);
    EXPECT_EQ(ActiveScheme::current(), ColorScheme::dark);

    portal.announce(Theme::preferLight);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme.scheme() == ColorScheme::light; }, 5000));
    // A forced setting ignores the portal.
    theme.setMode(AppearanceMode::dark);
    portal.announce(Theme::preferLight);
    // Nothing should change, so there is no condition to wait for; the pause gives the signal time
    // to arrive.
    QTest::qWait(100);
    EXPECT_EQ(theme.scheme(), ColorScheme::dark);
}

TEST_F(ThemeOnPrivateBus, UnwrapsTheOlderPortalsNestedVariant)
{
    portal.scheme = Theme::preferDark;
    portal.nested = true;
    Theme theme(AppearanceMode::system);
    ASSERT_TRUE(QTest::qWaitFor([&] { return theme.portalScheme().has_value(); }, 5000));
    EXPECT_EQ(*theme.portalScheme(), static_cast<uint>(Theme::preferDark));
    EXPECT_EQ(theme.scheme(), ColorScheme::dark);
}

#include "ThemePortalTest.moc"
