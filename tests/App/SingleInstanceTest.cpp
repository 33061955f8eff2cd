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
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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

// Whether another open file holds a native lock on `path` (a folder or a
// file), as a lock's holder does.
bool heldElsewhere(const QString& path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0;
    ::close(descriptor);
    return held;
}

// Starts `holder` as another live process holding the lock on the folder
// `path` (made when missing) for `seconds`, and waits until it does.
::testing::AssertionResult holdLockElsewhere(QProcess& holder, const QString& path, int seconds = 60)
{
    if (!QDir().mkpath(path))
        return ::testing::AssertionFailure() << "no folder for the lock";
    holder.start(QStringLiteral("flock"), {QStringLiteral("--exclusive"), QStringLiteral("--no-fork"), path,
                                           QStringLiteral("sleep"), QString::number(seconds)});
    if (!holder.waitForStarted())
        return ::testing::AssertionFailure() << "flock did not start";
    if (!QTest::qWaitFor([&] { return heldElsewhere(path); }, 10'000))
        return ::testing::AssertionFailure() << "flock never held the lock";
    return ::testing::AssertionSuccess();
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

using namespace std::chrono_literals;

// What a launch waits here for a lock a live process holds: enough to see
// it wait, short enough for a test.
constexpr auto briefPatience = 300ms;

class SingleInstanceTest : public ::testing::Test {
protected:
    QTemporaryDir dir;
    const QString storeFolder = dir.filePath(QStringLiteral("data/Ohmcrest"));
};

TEST_F(SingleInstanceTest, WithoutABusTheLockOnTheStoreFolderLetsOneMonitorRun)
{
    ASSERT_FALSE(noBus().isConnected());
    auto first = std::make_unique<SingleInstance>(QStringLiteral("org.ohmcrest.Test"), storeFolder, briefPatience);
    EXPECT_EQ(first->claim(noBus()), SingleInstance::Role::primary) << "the store's folder is made for the lock";
    EXPECT_TRUE(heldElsewhere(storeFolder));
    EXPECT_EQ(QDir(storeFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
              QStringList())
        << "no name in the folder carries the lock";

    SingleInstance second(QStringLiteral("org.ohmcrest.Test"), storeFolder, briefPatience);
    EXPECT_EQ(second.claim(noBus()), SingleInstance::Role::secondary);

    first.reset();
    EXPECT_FALSE(heldElsewhere(storeFolder)) << "released when the monitor ends";
    SingleInstance third(QStringLiteral("org.ohmcrest.Test"), storeFolder, briefPatience);
    EXPECT_EQ(third.claim(noBus()), SingleInstance::Role::primary);
}

TEST_F(SingleInstanceTest, AnInvalidBusNameFallsBackToTheLock)
{
    // Whatever the bus, a name it cannot carry is never asked for.
    SingleInstance first(QStringLiteral("no dots here"), storeFolder, briefPatience);
    EXPECT_EQ(first.claim(QDBusConnection::sessionBus()), SingleInstance::Role::primary);
    SingleInstance second(QStringLiteral("no dots here"), storeFolder, briefPatience);
    EXPECT_EQ(second.claim(QDBusConnection::sessionBus()), SingleInstance::Role::secondary);
}

TEST_F(SingleInstanceTest, ALockAnotherLiveProcessHoldsMeansAnotherMonitorRuns)
{
    QProcess holder;
    ASSERT_TRUE(holdLockElsewhere(holder, storeFolder));
    const QString before = tree(dir.path());

    {
        SingleInstance whileHeld(QStringLiteral("org.ohmcrest.Test"), storeFolder, briefPatience);
        EXPECT_EQ(whileHeld.claim(noBus()), SingleInstance::Role::secondary);
        EXPECT_FALSE(whileHeld.lockFailure().has_value());
    }
    EXPECT_EQ(tree(dir.path()).toStdString(), before.toStdString()) << "nothing of the holder's is touched";

    holder.kill();
    ASSERT_TRUE(holder.waitForFinished(10'000));
    SingleInstance afterwards(QStringLiteral("org.ohmcrest.Test"), storeFolder, briefPatience);
    EXPECT_EQ(afterwards.claim(noBus()), SingleInstance::Role::primary) << "its process is gone";
}

// A monitor that is closing its store holds the lock a moment longer; a
// launch meanwhile must run once it is gone, not leave with none running.
TEST_F(SingleInstanceTest, ALaunchWaitsForAHolderThatIsEndingAndThenRuns)
{
    QProcess ending;
    ASSERT_TRUE(holdLockElsewhere(ending, storeFolder, 1));

    SingleInstance instance(QStringLiteral("org.ohmcrest.Test"), storeFolder, 10s);
    EXPECT_EQ(instance.claim(noBus()), SingleInstance::Role::primary);
    EXPECT_FALSE(instance.lockFailure().has_value());
    EXPECT_TRUE(ending.waitForFinished(10'000));
}

namespace {

// What may be done to the store's folder and its entries while a monitor
// runs, to let a second one in.
struct AfterStart {
    const char* name;
    void (*act)(const QString& storeFolder);
};

void PrintTo(const AfterStart& c, std::ostream* os) { *os << c.name; }

QByteArray encoded(const QString& path) { return QFile::encodeName(path); }

const QString oldLockName = QStringLiteral("/Ohmcrest.lock");

class WhileAMonitorRuns : public SingleInstanceTest, public ::testing::WithParamInterface<AfterStart> {};

}  // namespace

TEST_P(WhileAMonitorRuns, NothingDoneToTheFoldersEntriesLetsASecondMonitorIn)
{
    writeFile(storeFolder + QStringLiteral("/Ohmcrest.store"), "a store");
    SingleInstance first(QStringLiteral("org.ohmcrest.Test"), storeFolder, briefPatience);
    ASSERT_EQ(first.claim(noBus()), SingleInstance::Role::primary);

    GetParam().act(storeFolder);

    SingleInstance second(QStringLiteral("org.ohmcrest.Test"), storeFolder, briefPatience);
    EXPECT_EQ(second.claim(noBus()), SingleInstance::Role::secondary);
}

INSTANTIATE_TEST_SUITE_P(
    Table, WhileAMonitorRuns,
    ::testing::Values(AfterStart{"a lock file made and removed",
                                 [](const QString& folder) {
                                     writeFile(folder + oldLockName, "");
                                     ASSERT_TRUE(QFile::remove(folder + oldLockName));
                                 }},
                      AfterStart{"a lock file renamed aside",
                                 [](const QString& folder) {
                                     writeFile(folder + oldLockName, "");
                                     ASSERT_TRUE(
                                         QFile::rename(folder + oldLockName, folder + QStringLiteral("/aside")));
                                 }},
                      AfterStart{"a FIFO at the lock file's name",
                                 [](const QString& folder) {
                                     ASSERT_EQ(::mkfifo(encoded(folder + oldLockName).constData(), 0644), 0);
                                 }},
                      AfterStart{"every entry removed",
                                 [](const QString& folder) {
                                     ASSERT_TRUE(QFile::remove(folder + QStringLiteral("/Ohmcrest.store")));
                                 }},
                      AfterStart{"the folder renamed and linked back",
                                 [](const QString& folder) {
                                     ASSERT_TRUE(QDir().rename(folder, folder + QStringLiteral(".aside")));
                                     ASSERT_EQ(::symlink(encoded(folder + QStringLiteral(".aside")).constData(),
                                                         encoded(folder).constData()),
                                               0);
                                 }}),
    CaseName());

namespace {

// A store folder where no lock can be taken, as an unprivileged user meets it.
struct UntakeableLock {
    const char* name;
    void (*arrange)(const QString& storeFolder);
    const char* reason;  // why the lock could not be taken, as the user reads it
};

void PrintTo(const UntakeableLock& c, std::ostream* os) { *os << c.name; }

class LockThatCannotBeTaken : public SingleInstanceTest, public ::testing::WithParamInterface<UntakeableLock> {
protected:
    void SetUp() override
    {
        // The unprivileged user must reach the store folder.
        ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    }
};

}  // namespace

TEST_P(LockThatCannotBeTaken, IsNoOtherMonitorAndIsLogged)
{
    GetParam().arrange(storeFolder);
    const QString beforeTree = tree(dir.path());
    LogCapture logs;

    SingleInstance::Role role;
    std::optional<QString> lockFailure;
    {
        const UnprivilegedFileAccess unprivileged;
        SingleInstance instance(QStringLiteral("org.ohmcrest.Test"), storeFolder, briefPatience);
        role = instance.claim(noBus());
        lockFailure = instance.lockFailure();
    }
    EXPECT_EQ(role, SingleInstance::Role::primary);
    // Nothing keeps another monitor off the store: it is not to be used.
    EXPECT_EQ(lockFailure.value_or(QStringLiteral("(none)")).toStdString(),
              (QStringLiteral("No se pudo crear el bloqueo del almacén (%1): %2")
                   .arg(QString::fromUtf8(GetParam().reason), storeFolder))
                  .toStdString());
    EXPECT_EQ(tree(dir.path()).toStdString(), beforeTree.toStdString());
    const auto lines = logs.from(Log::app());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].level, LogLevel::error);
    EXPECT_TRUE(lines[0].message.startsWith(QStringLiteral("No se pudo tomar el bloqueo ")))
        << lines[0].message.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Table, LockThatCannotBeTaken,
    ::testing::Values(UntakeableLock{"store folder that cannot be opened",
                                     [](const QString& folder) {
                                         ASSERT_TRUE(QDir().mkpath(folder));
                                         ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0), 0);
                                     },
                                     "permiso denegado"},
                      UntakeableLock{"a file where the store folder belongs",
                                     [](const QString& folder) { writeFile(folder, "not a folder"); },
                                     "una parte de la ruta no es una carpeta"},
                      UntakeableLock{"store folder that cannot be made",
                                     [](const QString& folder) {
                                         // A file where the folder above the store's belongs.
                                         writeFile(QFileInfo(folder).absolutePath(), "not a folder");
                                     },
                                     "una parte de la ruta no es una carpeta"}),
    CaseName());

// A store folder that cannot be written is still locked: the store then
// says for itself why it cannot be used.
TEST_F(SingleInstanceTest, AStoreFolderThatCannotBeWrittenIsStillLocked)
{
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(storeFolder));
    ASSERT_EQ(::chmod(QFile::encodeName(storeFolder).constData(), 0555), 0);
    const UnprivilegedFileAccess unprivileged;
    SingleInstance first(QStringLiteral("org.ohmcrest.Test"), storeFolder, briefPatience);
    EXPECT_EQ(first.claim(noBus()), SingleInstance::Role::primary);
    EXPECT_FALSE(first.lockFailure().has_value());
    SingleInstance second(QStringLiteral("org.ohmcrest.Test"), storeFolder, briefPatience);
    EXPECT_EQ(second.claim(noBus()), SingleInstance::Role::secondary);
}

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
                   QCoreApplication::applicationFilePath(), QStringLiteral("--gtest_filter=*OnPrivateBus.*")});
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
    const QString storeFolder = dir.filePath(QStringLiteral("data/Ohmcrest"));
    // Each a connection of its own, as separate processes would have.
    QDBusConnection owner = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("owner"));
    QDBusConnection ours = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("ours"));
    QDBusConnection later = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("later"));
    LateActivation activation;
};

TEST_P(SingleInstanceOnPrivateBus, AnOwnerThatDoesNotAnswerLeavesItToTheLockAndGivesUpTheNameLater)
{
    LogCapture logs;
    SingleInstance instance(testBusName, storeFolder, briefPatience);
    EXPECT_EQ(instance.claim(ours), SingleInstance::Role::primary);
    EXPECT_FALSE(instance.lockFailure().has_value());
    EXPECT_TRUE(heldElsewhere(storeFolder)) << "the lock decided, and is held";
    EXPECT_EQ(ownerOfTheName(), owner.baseService()) << "never taken from its owner";

    // A later launch gets no answer either, but finds the lock held.
    SingleInstance whileQueued(testBusName, storeFolder, briefPatience);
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
    ASSERT_TRUE(holdLockElsewhere(holder, storeFolder));

    SingleInstance instance(testBusName, storeFolder, briefPatience);
    EXPECT_EQ(instance.claim(ours), SingleInstance::Role::secondary);
    EXPECT_EQ(ownerOfTheName(), owner.baseService());
    holder.kill();
    holder.waitForFinished(10'000);
}

INSTANTIATE_TEST_SUITE_P(Table, SingleInstanceOnPrivateBus,
                         ::testing::Values(NameOwner{"busy owner", true}, NameOwner{"owner without activation", false}),
                         CaseName());

// A monitor on its way out must not take a launch's request for a window it
// will never show: the launch would leave, and none would run.
TEST(QuittingOnPrivateBus, AMonitorThatIsQuittingGivesUpTheNameAtOnce)
{
    if (!insidePrivateBus())
        GTEST_SKIP() << "runs inside the bus SingleInstanceOnBus.RunsOnAPrivateSessionBus starts";
    QTemporaryDir dir;
    QDBusConnection ours = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("quitting"));
    ASSERT_TRUE(ours.isConnected());
    const auto owner = [&] { return ours.interface()->serviceOwner(testBusName).value(); };
    {
        SingleInstance monitor(testBusName, dir.filePath(QStringLiteral("Ohmcrest")), briefPatience);
        ASSERT_EQ(monitor.claim(ours), SingleInstance::Role::primary);
        ASSERT_EQ(owner(), ours.baseService());

        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        QCoreApplication::exec();
        EXPECT_TRUE(owner().isEmpty()) << "still owned by " << owner().toStdString();
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("quitting"));
}

}  // namespace

#include "SingleInstanceTest.moc"
