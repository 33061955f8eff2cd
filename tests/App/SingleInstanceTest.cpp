#include "App/SingleInstance.h"

#include "Platform/Log.h"
#include "Support/CaseName.h"
#include "Support/LogCapture.h"
#include "Support/TestFiles.h"
#include "Support/WriteLimits.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// Starts `holder` as another live process holding the lock at `path` (made
// with its folder), and waits until it does.
::testing::AssertionResult holdLockElsewhere(QProcess& holder, const QString& path)
{
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return ::testing::AssertionFailure() << "no folder for the lock";
    holder.start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), QStringLiteral("--no-fork"), path,
                                           QStringLiteral("sleep"), QStringLiteral("60")});
    if (!holder.waitForStarted())
        return ::testing::AssertionFailure() << "flock did not start";
    if (!QTest::qWaitFor([&] { return heldElsewhere(path); }, 10'000))
        return ::testing::AssertionFailure() << "flock never held the lock";
    return ::testing::AssertionSuccess();
}

// What lies at `path`, seen without following it.
mode_t typeAt(const QString& path)
{
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode & S_IFMT : 0;
}

// Every entry under `root` but `skipped` and what lies inside it, seen
// without following links and without opening anything but regular files:
// its type, and for all but folders (whose entries are listed instead) its
// size, time of change, link target and bytes.
QString tree(const QString& root, const QString& skipped = {})
{
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (!skipped.isEmpty() && (path == skipped || path.startsWith(skipped + QLatin1Char('/'))))
            continue;
        struct stat entry {};
        if (::lstat(QFile::encodeName(path).constData(), &entry) != 0) {
            entries << path + QStringLiteral(" unreadable");
            continue;
        }
        QString line = QStringLiteral("%1 type %2").arg(path).arg(entry.st_mode & S_IFMT, 0, 8);
        if (!S_ISDIR(entry.st_mode))
            line += QStringLiteral(" size %1 changed %2.%3")
                        .arg(entry.st_size)
                        .arg(entry.st_mtim.tv_sec)
                        .arg(entry.st_mtim.tv_nsec);
        if (S_ISLNK(entry.st_mode))
            line += QStringLiteral(" -> ") + QFile::symLinkTarget(path);
        if (S_ISREG(entry.st_mode))
            line += QStringLiteral(" bytes ") + QString::fromLatin1(contents(path).toHex());
        entries << line;
    }
    entries.sort();
    return entries.join(QLatin1Char('\n'));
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
    QProcess holder;
    ASSERT_TRUE(holdLockElsewhere(holder, lockPath));
    const QString before = tree(dir.path());

    {
        SingleInstance whileHeld(QStringLiteral("org.ohmcrest.Test"), lockPath);
        EXPECT_EQ(whileHeld.claim(noBus()), SingleInstance::Role::secondary);
        EXPECT_FALSE(whileHeld.lockFailure().has_value());
    }
    EXPECT_EQ(tree(dir.path()).toStdString(), before.toStdString()) << "the holder's lock is left as it was";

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
    const char* reason;  // why the lock could not be made, as the user reads it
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

void makeReadOnlyFile(const QString& path) { ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0444), 0); }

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
    const QString beforeTree = tree(dir.path());
    LogCapture logs;

    SingleInstance::Role role;
    std::optional<QString> lockFailure;
    {
        const UnprivilegedFileAccess unprivileged;
        SingleInstance instance(QStringLiteral("org.ohmcrest.Test"), lockPath);
        role = instance.claim(noBus());
        lockFailure = instance.lockFailure();
    }
    EXPECT_EQ(role, SingleInstance::Role::primary);
    // Nothing keeps another monitor off the store: it is not to be used.
    EXPECT_EQ(lockFailure.value_or(QStringLiteral("(none)")).toStdString(),
              (QStringLiteral("No se pudo crear el bloqueo del almacén (%1): %2")
                   .arg(QString::fromUtf8(GetParam().reason), lockPath))
                  .toStdString());
    EXPECT_EQ(tree(dir.path()).toStdString(), beforeTree.toStdString());
    const auto lines = logs.from(Log::app());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].level, LogLevel::error);
    EXPECT_TRUE(lines[0].message.startsWith(QStringLiteral("No se pudo tomar el bloqueo ")))
        << lines[0].message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockThatCannotBeMade,
    ::testing::Values(UnmakeableLock{"read-only store folder",
                                     [](const QString& lockPath) { makeReadOnly(QFileInfo(lockPath).absolutePath()); },
                                     "permiso denegado"},
                      UnmakeableLock{"read-only stale lock in a read-only folder",
                                     [](const QString& lockPath) {
                                         writeStaleLock(lockPath);
                                         makeReadOnlyFile(lockPath);
                                         makeReadOnly(QFileInfo(lockPath).absolutePath());
                                     },
                                     "permiso denegado"},
                      UnmakeableLock{"read-only empty lock in a read-only folder",
                                     [](const QString& lockPath) {
                                         writeFile(lockPath, QByteArray());
                                         makeReadOnlyFile(lockPath);
                                         makeReadOnly(QFileInfo(lockPath).absolutePath());
                                     },
                                     "permiso denegado"},
                      UnmakeableLock{"FIFO in a read-only folder",
                                     [](const QString& lockPath) {
                                         ASSERT_TRUE(QDir().mkpath(QFileInfo(lockPath).absolutePath()));
                                         ASSERT_EQ(::mkfifo(QFile::encodeName(lockPath).constData(), 0644), 0);
                                         makeReadOnly(QFileInfo(lockPath).absolutePath());
                                     },
                                     "permiso denegado"},
                      UnmakeableLock{"store folder that cannot be made",
                                     [](const QString& lockPath) {
                                         // A file where the folder above the store's belongs.
                                         writeFile(QFileInfo(QFileInfo(lockPath).absolutePath()).absolutePath(),
                                                   "not a folder");
                                     },
                                     "una parte de la ruta no es una carpeta"}),
    CaseName());

namespace {

// What may lie at the lock's path. `outside` is a folder beside the store's,
// for what links point to.
struct LockShape {
    const char* name;
    void (*arrange)(const QString& lockPath, const QString& outside);
    bool storeUsable;  // the lock can be made, so the store on disk is used
};

void PrintTo(const LockShape& c, std::ostream* os) { *os << c.name; }

void makeFifo(const QString& path) { ASSERT_EQ(::mkfifo(QFile::encodeName(path).constData(), 0644), 0); }

void makeLink(const QString& target, const QString& path)
{
    ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), QFile::encodeName(path).constData()), 0);
}

// A socket file, as a program listening there leaves it.
void makeSocket(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    ASSERT_LT(static_cast<std::size_t>(name.size()), sizeof(address.sun_path)) << "socket path too long";
    std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(socket, 0);
    const int bound = ::bind(socket, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    ::close(socket);
    ASSERT_EQ(bound, 0);
}

class LockPathShape : public SingleInstanceTest, public ::testing::WithParamInterface<LockShape> {
protected:
    const QString outside = dir.filePath(QStringLiteral("outside"));
};

}  // namespace

TEST_P(LockPathShape, DecidesTheRoleAndTheStoreTouchingOnlyTheLocksOwnPath)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(lockPath).absolutePath()));
    ASSERT_TRUE(QDir().mkpath(outside));
    GetParam().arrange(lockPath, outside);
    const bool usable = GetParam().storeUsable;
    // A lock that cannot be made must leave even the lock's path as it was.
    const QString skipped = usable ? lockPath : QString();
    const QString before = tree(dir.path(), skipped);
    LogCapture logs;

    {
        auto first = std::make_unique<SingleInstance>(QStringLiteral("org.ohmcrest.Test"), lockPath);
        EXPECT_EQ(first->claim(noBus()), SingleInstance::Role::primary) << "no live process holds it";
        EXPECT_EQ(first->lockFailure().has_value(), !usable) << first->lockFailure().value_or(QString()).toStdString();
        EXPECT_EQ(tree(dir.path(), skipped).toStdString(), before.toStdString());
        if (usable) {
            EXPECT_EQ(typeAt(lockPath), S_IFREG) << "a file of our own in its place";
            EXPECT_TRUE(heldElsewhere(lockPath));
            EXPECT_TRUE(logs.atLeast(LogLevel::error).isEmpty());
            SingleInstance second(QStringLiteral("org.ohmcrest.Test"), lockPath);
            EXPECT_EQ(second.claim(noBus()), SingleInstance::Role::secondary) << "the lock made is held";
        } else {
            EXPECT_EQ(
                first->lockFailure().value_or(QString()).toStdString(),
                (QStringLiteral("No se pudo crear el bloqueo del almacén (es una carpeta, no un archivo): ") + lockPath)
                    .toStdString());
        }
    }
    EXPECT_EQ(tree(dir.path(), skipped).toStdString(), before.toStdString());
    if (usable) {
        EXPECT_EQ(typeAt(lockPath), mode_t(0)) << "released when the monitor ends";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockPathShape,
    ::testing::Values(
        LockShape{"FIFO", [](const QString& lockPath, const QString&) { makeFifo(lockPath); }, true},
        LockShape{"link to a FIFO",
                  [](const QString& lockPath, const QString& outside) {
                      makeFifo(outside + QStringLiteral("/fifo"));
                      makeLink(outside + QStringLiteral("/fifo"), lockPath);
                  },
                  true},
        LockShape{"link to /dev/zero",
                  [](const QString& lockPath, const QString&) { makeLink(QStringLiteral("/dev/zero"), lockPath); },
                  true},
        LockShape{"dangling link",
                  [](const QString& lockPath, const QString& outside) {
                      // Nothing may be made where it points.
                      makeLink(outside + QStringLiteral("/missing"), lockPath);
                  },
                  true},
        LockShape{"link to a regular file elsewhere",
                  [](const QString& lockPath, const QString& outside) {
                      writeFile(outside + QStringLiteral("/notes.txt"), "stays exactly as it is\n");
                      makeLink(outside + QStringLiteral("/notes.txt"), lockPath);
                  },
                  true},
        LockShape{"link to a folder elsewhere",
                  [](const QString& lockPath, const QString& outside) {
                      writeFile(outside + QStringLiteral("/kept/file"), "kept");
                      makeLink(outside + QStringLiteral("/kept"), lockPath);
                  },
                  true},
        LockShape{"socket", [](const QString& lockPath, const QString&) { makeSocket(lockPath); }, true},
        LockShape{"empty folder", [](const QString& lockPath, const QString&) { ASSERT_TRUE(QDir().mkpath(lockPath)); },
                  true},
        LockShape{"folder with a file in it",
                  [](const QString& lockPath, const QString&) {
                      writeFile(lockPath + QStringLiteral("/someone's"), "not ours to delete");
                  },
                  false},
        LockShape{"stale regular file", [](const QString& lockPath, const QString&) { writeStaleLock(lockPath); },
                  true}),
    CaseName());

TEST(SingleInstancePath, FollowsTheBusName)
{
    EXPECT_EQ(SingleInstance::objectPath(QStringLiteral("org.ohmcrest.Ohmcrest")),
              QStringLiteral("/org/ohmcrest/Ohmcrest"));
    EXPECT_EQ(SingleInstance::objectPath(QStringLiteral("org.ohm-crest.App")), QStringLiteral("/org/ohm_crest/App"));
}

// On a private session bus: a name whose owner does not answer is no
// running monitor. The first test starts that bus and runs the tests of
// SingleInstanceOnPrivateBus inside it; those skip themselves anywhere else.

bool insidePrivateBus() { return qEnvironmentVariable("OHM_PRIVATE_BUS") == QStringLiteral("1"); }

const QString testBusName = QStringLiteral("org.ohmcrest.Test");

TEST(SingleInstanceOnBus, RunsOnAPrivateSessionBus)
{
    if (insidePrivateBus())
        GTEST_SKIP() << "already on the private bus";
    for (const char* program : {"dbus-run-session", "timeout", "env", "flock"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            GTEST_SKIP() << program << " is missing; scripts/setup installs dbus";
    }
    QProcess session;
    session.setProcessChannelMode(QProcess::MergedChannels);
    session.start(QStringLiteral("timeout"),
                  {QStringLiteral("-k"), QStringLiteral("5"), QStringLiteral("60"), QStringLiteral("dbus-run-session"),
                   QStringLiteral("--"), QStringLiteral("env"), QStringLiteral("OHM_PRIVATE_BUS=1"),
                   QCoreApplication::applicationFilePath(),
                   QStringLiteral("--gtest_filter=*SingleInstanceOnPrivateBus*")});
    const bool finished = session.waitForFinished(90000);
    if (!finished) {
        session.kill();
        session.waitForFinished(5000);
    }
    const QString output = QString::fromUtf8(session.readAll());
    ASSERT_TRUE(finished) << output.toStdString();
    EXPECT_EQ(session.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ]"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("[  PASSED  ] 0 tests"))) << output.toStdString();
    EXPECT_FALSE(output.contains(QStringLiteral("[  SKIPPED ]"))) << output.toStdString();
}

// The activation a monitor exports, on a thread that is busy when asked: it
// answers too late, as a monitor that hangs or is dying never answers.
class LateActivation final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public slots:
    void Activate(const QVariantMap&) { ++calls; }

public:
    int calls = 0;
};

// Whoever holds the name before this process looks.
struct NameOwner {
    const char* name;
    bool exportsActivation;  // false: the bus answers with an error at once
};

void PrintTo(const NameOwner& c, std::ostream* os) { *os << c.name; }

class SingleInstanceOnPrivateBus : public ::testing::TestWithParam<NameOwner> {
protected:
    void SetUp() override
    {
        if (!insidePrivateBus())
            GTEST_SKIP() << "runs inside the bus SingleInstanceOnBus.RunsOnAPrivateSessionBus starts";
        ASSERT_TRUE(owner.isConnected());
        ASSERT_TRUE(ours.isConnected());
        ASSERT_TRUE(later.isConnected());
        if (GetParam().exportsActivation) {
            ASSERT_TRUE(owner.registerObject(SingleInstance::objectPath(testBusName), &activation,
                                             QDBusConnection::ExportAllSlots));
        }
        ASSERT_TRUE(owner.registerService(testBusName));
    }
    void TearDown() override
    {
        if (!insidePrivateBus())
            return;
        for (const char* name : {"owner", "ours", "later"})
            QDBusConnection::disconnectFromBus(QString::fromLatin1(name));
    }

    QString ownerOfTheName() const { return ours.interface()->serviceOwner(testBusName).value(); }

    QTemporaryDir dir;
    const QString lockPath = dir.filePath(QStringLiteral("data/Ohmcrest/Ohmcrest.lock"));
    // Each a connection of its own, as separate processes would have.
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("owner"));
    QDBusConnection ours = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("ours"));
    QDBusConnection later = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("later"));
    LateActivation activation;
};

TEST_P(SingleInstanceOnPrivateBus, AnOwnerThatDoesNotAnswerLeavesItToTheLockAndGivesUpTheNameLater)
{
    LogCapture logs;
    SingleInstance instance(testBusName, lockPath);
    EXPECT_EQ(instance.claim(ours), SingleInstance::Role::primary);
    EXPECT_FALSE(instance.lockFailure().has_value());
    EXPECT_TRUE(heldElsewhere(lockPath)) << "the lock decided, and is held";
    EXPECT_EQ(ownerOfTheName(), owner.baseService()) << "never taken from its owner";

    // A later launch gets no answer either, but finds the lock held.
    SingleInstance whileQueued(testBusName, lockPath);
    EXPECT_EQ(whileQueued.claim(later), SingleInstance::Role::secondary);

    // Once the owner is gone, the name is this monitor's, for later launches to find.
    owner.unregisterService(testBusName);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ownerOfTheName() == ours.baseService(); }, 10'000))
        << ownerOfTheName().toStdString();
    const auto unanswered = std::count_if(logs.lines.begin(), logs.lines.end(), [](const LogLine& line) {
        return line.level == LogLevel::error
               && line.message.startsWith(QStringLiteral("La instancia que tiene el nombre en el bus no respondió"));
    });
    EXPECT_EQ(unanswered, 2) << "each launch says why it went on to the lock";
}

TEST_P(SingleInstanceOnPrivateBus, UnansweredWithTheLockHeldByALiveProcessMeansAnotherMonitor)
{
    QProcess holder;
    ASSERT_TRUE(holdLockElsewhere(holder, lockPath));

    SingleInstance instance(testBusName, lockPath);
    EXPECT_EQ(instance.claim(ours), SingleInstance::Role::secondary);
    EXPECT_EQ(ownerOfTheName(), owner.baseService());
    holder.kill();
    holder.waitForFinished(10'000);
}

INSTANTIATE_TEST_SUITE_P(Table, SingleInstanceOnPrivateBus,
                         ::testing::Values(NameOwner{"busy owner", true}, NameOwner{"owner without activation", false}),
                         CaseName());

}  // namespace

#include "SingleInstanceTest.moc"
