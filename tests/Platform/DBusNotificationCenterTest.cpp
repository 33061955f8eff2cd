/*
 * Drives the notification center without a desktop session. The hint tests call static functions
 * and inspect the returned map; the others build a center on a dead bus, so they see what happens
 * when D-Bus cannot be reached. Answers come back through callbacks run by the event loop, so
 * those tests must let it run before they judge the result.
 */
#include "Platform/DBusNotificationCenter.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QRegularExpression>
#include <QTest>

namespace {

// A bus address nobody listens on: every call fails as it would without a session bus.
QDBusConnection unreachableBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/ohmcrest-bus"),
                                         QStringLiteral("ohmcrest-unreachable"));
}

}  // namespace

TEST(DBusNotificationCenter, HintsCarryTheOpaqueIdentifierAndTheSoundChoice)
{
    const auto loud = DBusNotificationCenter::hints(
        {QStringLiteral("highPower-k-1.0"), QStringLiteral("t"), QStringLiteral("b"), true});
    EXPECT_EQ(loud.value(QStringLiteral("x-ohmcrest-identifier")).toString(),
              DBusNotificationCenter::opaqueIdentifier(QStringLiteral("highPower-k-1.0")));
    EXPECT_EQ(loud.value(QStringLiteral("desktop-entry")).toString(), QStringLiteral("org.ohmcrest.Ohmcrest"));
    EXPECT_EQ(loud.value(QStringLiteral("sound-name")).toString(), QStringLiteral("message-new-instant"));
    EXPECT_FALSE(loud.contains(QStringLiteral("suppress-sound")));

    // With the last field false the sound name must be absent, not merely empty, and
    // suppress-sound takes its place.
    const auto quiet = DBusNotificationCenter::hints(
        {QStringLiteral("id"), QStringLiteral("t"), QStringLiteral("b"), false});
    EXPECT_FALSE(quiet.contains(QStringLiteral("sound-name")));
    EXPECT_EQ(quiet.value(QStringLiteral("suppress-sound")), QVariant(true));
}

TEST(DBusNotificationCenter, NoSerialNumberReachesTheHints)
{
    const QString serial = QStringLiteral("F0T1234567890");
    // Gives fullyCharged-usb.F0T1234567890-1700000000.0, so a hint that copied the identifier
    // would expose the serial.
    const QString identifier = QStringLiteral("fullyCharged-usb.") + serial + QStringLiteral("-1700000000.0");
    const auto hints = DBusNotificationCenter::hints({identifier, QStringLiteral("t"), QStringLiteral("b"), false});
    // Walks the whole map instead of known keys, so a hint added later is checked as well.
    for (auto it = hints.cbegin(); it != hints.cend(); ++it) {
        EXPECT_FALSE(it.value().toString().contains(serial, Qt::CaseInsensitive)) << it.key().toStdString();
        EXPECT_FALSE(it.value().toString().contains(QStringLiteral("usb."))) << it.key().toStdString();
    }

    // Stable for one request, distinct between requests, and of one fixed shape.
    const QString opaque = hints.value(QStringLiteral("x-ohmcrest-identifier")).toString();
    EXPECT_EQ(DBusNotificationCenter::opaqueIdentifier(identifier), opaque);
    // Only the last digit differs, .0 against .5, so the whole identifier has to influence the
    // result.
    EXPECT_NE(DBusNotificationCenter::opaqueIdentifier(QStringLiteral("fullyCharged-usb.") + serial
                                                       + QStringLiteral("-1700000000.5")),
              opaque);
    EXPECT_EQ(opaque.size(), 32);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(opaque).hasMatch()) << opaque.toStdString();
}

TEST(DBusNotificationCenter, WithoutABusNothingIsGrantedAndAnswersComeLater)
{
    DBusNotificationCenter center(unreachableBus());

    std::optional<NotificationAuthorization> status;
    center.authorizationStatus([&](NotificationAuthorization answer) { status = answer; });
    std::optional<std::pair<bool, std::optional<QString>>> permission;
    center.requestAuthorization([&](bool granted, std::optional<QString> error) { permission = {granted, error}; });
    // The outer optional tells whether the callback ran, the inner one whether it brought an
    // error.
    std::optional<std::optional<QString>> added;
    center.add({QStringLiteral("id"), QStringLiteral("t"), QStringLiteral("b"), false},
               [&](std::optional<QString> error) { added = error; });
    EXPECT_FALSE(status || permission || added) << "answers never arrive from inside the call";

    // Runs the event loop for at most ten seconds. It is an assertion because the lines below
    // dereference all three answers.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status && permission && added; }, 10000));
    EXPECT_EQ(*status, NotificationAuthorization::notDetermined);
    EXPECT_FALSE(permission->first);
    ASSERT_TRUE(permission->second.has_value());
    EXPECT_FALSE(permission->second->isEmpty());
    EXPECT_TRUE(added->has_value());
}

TEST(DBusNotificationCenter, AnswersOfADestroyedCenterAreDropped)
{
    bool called = false;
    {
        DBusNotificationCenter center(unreachableBus());
        center.authorizationStatus([&](NotificationAuthorization) { called = true; });
    }
    // The center is gone with its answer still pending; running the event loop gives a stray
    // callback the chance to show itself.
    QTest::qWait(50);
    EXPECT_FALSE(called);
}
