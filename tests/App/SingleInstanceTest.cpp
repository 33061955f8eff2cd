#include "App/SingleInstance.h"

#include "Platform/Log.h"
#include "Support/CaseName.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"
#include "Support/WriteLimits.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A connection that never reaches a bus: the lock alone decides.
QDBusConnection noBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/ohmcrest-test-bus"),
                                         QStringLiteral("ohmcrest-no-bus"));
}

// Whether another open file holds a native lock on `path`, as a lock's
// holder does.
bool heldElsewhere(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0;
    ::close(descriptor);
    return held;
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

TEST_F(SingleInstanceTest, ALockNoLiveProcessHoldsIsTakenOver)
{
    // What a full disk leaves: a lock file cut short before it named its process.
    writeFile(lockPath, QByteArray());
    LogCapture logs;

    auto first = std::make_unique<SingleInstance>(QStringLiteral("org.ohmcrest.Test"), lockPath);
    EXPECT_EQ(first->claim(noBus()), SingleInstance::Role::primary);
    EXPECT_TRUE(logs.atLeast(LogLevel::error).isEmpty());
    SingleInstance second(QStringLiteral("org.ohmcrest.Test"), lockPath);
    EXPECT_EQ(second.claim(noBus()), SingleInstance::Role::secondary) << "the lock taken over is held";
}

TEST_F(SingleInstanceTest, ALockAnotherLiveProcessHoldsMeansAnotherMonitorRuns)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lockPath).absolutePath()));
    QProcess holder;
    holder.start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), QStringLiteral("--no-fork"), lockPath,
                                           QStringLiteral("sleep"), QStringLiteral("60")});
    ASSERT_TRUE(holder.waitForStarted());
    ASSERT_TRUE(QTest::qWaitFor([&] { return heldElsewhere(lockPath); }, 10'000));

    SingleInstance whileHeld(QStringLiteral("org.ohmcrest.Test"), lockPath);
    EXPECT_EQ(whileHeld.claim(noBus()), SingleInstance::Role::secondary);

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10'000));
    SingleInstance afterwards(QStringLiteral("org.ohmcrest.Test"), lockPath);
    EXPECT_EQ(afterwards.claim(noBus()), SingleInstance::Role::primary) << "its process is gone";
}

namespace {

// A store folder where no lock can be made, as an unprivileged user meets it.
struct UnmakeableLock {
    const char* name;
    void (*arrange)(const QString& lockPath);
};

void PrintTo(const UnmakeableLock& c, std::ostream* os) { *os << c.name; }

void makeReadOnly(const QString& folder)
{
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0555), 0);
}

void writeStaleLock(const QString& lockPath)
{
    // No process has this id (above the kernel's pid_max limit).
    writeFile(lockPath, "4194305\nohm_app_tests\n" + QSysInfo::machineHostName().toUtf8() + "\n");
}

class LockThatCannotBeMade : public SingleInstanceTest, public ::testing::WithParamInterface<UnmakeableLock> {
protected:
    void SetUp() override
    {
        // The unprivileged user must reach the store folder.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    }
};

}  // namespace

TEST_P(LockThatCannotBeMade, IsNoOtherMonitorAndIsLogged)
{
    GetParam().arrange(lockPath);
    const QByteArray before = contents(lockPath);
    LogCapture logs;

    SingleInstance::Role role;
    {
        const UnprivilegedFileAccess unprivileged;
        SingleInstance instance(QStringLiteral("org.ohmcrest.Test"), lockPath);
        role = instance.claim(noBus());
    }
    EXPECT_EQ(role, SingleInstance::Role::primary);
    const auto lines = logs.from(Log::app());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].level, LogLevel::error);
    EXPECT_TRUE(lines[0].message.startsWith(QStringLiteral("No se pudo tomar el bloqueo ")))
        << lines[0].message.toStdString();
    EXPECT_EQ(contents(lockPath), before);
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockThatCannotBeMade,
    ::testing::Values(UnmakeableLock{"read-only store folder",
                                     [](const QString& lockPath) { makeReadOnly(QFileInfo(lockPath).absolutePath()); }},
                      UnmakeableLock{"stale lock in a read-only folder",
                                     [](const QString& lockPath) {
                                         writeStaleLock(lockPath);
                                         makeReadOnly(QFileInfo(lockPath).absolutePath());
                                     }},
                      UnmakeableLock{"empty lock in a read-only folder",
                                     [](const QString& lockPath) {
                                         writeFile(lockPath, QByteArray());
                                         makeReadOnly(QFileInfo(lockPath).absolutePath());
                                     }},
                      UnmakeableLock{"store folder that cannot be made",
                                     [](const QString& lockPath) {
                                         // A file where the folder above the store's belongs.
                                         writeFile(QFileInfo(QFileInfo(lockPath).absolutePath()).absolutePath(),
                                                   "not a folder");
                                     }}),
    CaseName());

TEST(SingleInstancePath, FollowsTheBusName)
{
    EXPECT_EQ(SingleInstance::objectPath(QStringLiteral("org.ohmcrest.Ohmcrest")),
              QStringLiteral("/org/ohmcrest/Ohmcrest"));
    EXPECT_EQ(SingleInstance::objectPath(QStringLiteral("org.ohm-crest.App")), QStringLiteral("/org/ohm_crest/App"));
}

}  // namespace
