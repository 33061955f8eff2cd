#include "App/SingleInstance.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSysInfo>
#include <QTemporaryDir>

namespace {

// A connection that never reaches a bus: the lock alone decides.
QDBusConnection noBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/ohmcrest-test-bus"),
                                         QStringLiteral("ohmcrest-no-bus"));
}

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("data/Ohmcrest/Ohmcrest.lock"));
};

TEST_F(SingleInstanceTest, WithoutABusTheLockBesideTheStoreLetsOneMonitorRun)
{
    ASSERT_FALSE(noBus().isConnected());
    auto first = std::make_unique<SingleInstance>(QStringLiteral("org.ohmcrest.Test"), lockPath);
    EXPECT_EQ(first->claim(noBus()), SingleInstance::Role::primary) << "the store's folder is made for the lock";
    EXPECT_TRUE(QFile::exists(lockPath));

    SingleInstance second(QStringLiteral("org.ohmcrest.Test"), lockPath);
    EXPECT_EQ(second.claim(noBus()), SingleInstance::Role::secondary);

    first.reset();
    EXPECT_FALSE(QFile::exists(lockPath)) << "released when the monitor ends";
    SingleInstance third(QStringLiteral("org.ohmcrest.Test"), lockPath);
    EXPECT_EQ(third.claim(noBus()), SingleInstance::Role::primary);
}

TEST_F(SingleInstanceTest, ALockLeftByAProcessThatIsGoneIsTakenOver)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lockPath).absolutePath()));
    QFile stale(lockPath);
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    // No process has this id (above the kernel's pid_max limit).
    stale.write("4194305\nohm_app_tests\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    stale.close();

    SingleInstance instance(QStringLiteral("org.ohmcrest.Test"), lockPath);
    EXPECT_EQ(instance.claim(noBus()), SingleInstance::Role::primary);
}

TEST_F(SingleInstanceTest, AnInvalidBusNameFallsBackToTheLock)
{
    // Whatever the bus, a name it cannot carry is never asked for.
    SingleInstance first(QStringLiteral("no dots here"), lockPath);
    EXPECT_EQ(first.claim(QDBusConnection::sessionBus()), SingleInstance::Role::primary);
    SingleInstance second(QStringLiteral("no dots here"), lockPath);
    EXPECT_EQ(second.claim(QDBusConnection::sessionBus()), SingleInstance::Role::secondary);
}

TEST(SingleInstancePath, FollowsTheBusName)
{
    EXPECT_EQ(SingleInstance::objectPath(QStringLiteral("org.ohmcrest.Ohmcrest")),
              QStringLiteral("/org/ohmcrest/Ohmcrest"));
    EXPECT_EQ(SingleInstance::objectPath(QStringLiteral("org.ohm-crest.App")), QStringLiteral("/org/ohm_crest/App"));
}

}  // namespace
