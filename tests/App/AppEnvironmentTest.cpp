#include "App/AppEnvironment.h"

#include "App/AppTestSupport.h"
#include "App/SingleInstance.h"
#include "BuildConfig.h"
#include "Core/AppSettings.h"
#include "Core/SentenceText.h"
#include "Data/DeviceRecord.h"
#include "Data/PersistenceSchema.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"
#include "Infrastructure/System/NotificationService.h"
#include "Platform/Log.h"
#include "Support/FaultyStoreFiles.h"
#include "Support/LogCapture.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TestFiles.h"
#include "Support/WriteLimits.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <cerrno>
#include <stdexcept>

#include <sys/stat.h>

namespace {

const QString storeErrorPrefix = QStringLiteral(
    "No se pudo abrir la base de datos local; los datos de esta sesión no se guardarán. ");

class AppEnvironmentTest : public ::testing::Test {
protected:
    QString preferencesPath() const
    {
        return PreferenceStore::standardPath(QString::fromLatin1(BuildConfig::bundleIdentifier));
    }
    QString legacyData() const
    {
        return home.home() + QStringLiteral("/Library/Containers/") + QLatin1String(BuildConfig::legacyBundleIdentifier)
               + QStringLiteral("/Data");
    }
    QString earlierStore() const
    {
        return legacyData() + QStringLiteral("/Library/Application Support/Ohmcrest.store");
    }
    QString earlierPreferences() const
    {
        return legacyData() + QStringLiteral("/Library/Preferences/")
               + QLatin1String(BuildConfig::legacyBundleIdentifier) + QStringLiteral(".plist");
    }

    // The earlier identity's store with one device, and its preferences.
    void writeEarlierData()
    {
        {
            auto earlier = StoreContainer::open(earlierStore());
            earlier->mainContext().insert(
                std::make_shared<DeviceRecord>(QStringLiteral("iPad de Ana"), QStringLiteral("Apple"),
                                               QStringLiteral("iPad"), DeviceCategory::tablet, std::nullopt));
            earlier->mainContext().save();
        }
        PreferenceStore earlierDefaults(earlierPreferences());
        ASSERT_TRUE(earlierDefaults.setValues({{QStringLiteral("refreshInterval"), 30.0},
                                               {QStringLiteral("showMenuBarIcon"), false},
                                               {QStringLiteral("notificationsEnabled"), false}}));
    }

    std::unique_ptr<AppEnvironment> makeEnvironment(AppEnvironment::Seams seams)
    {
        return std::make_unique<AppEnvironment>(std::move(seams));
    }
    AppEnvironment::Seams seams() { return scratchSeams(defaults, home, calls, provider); }

    ScratchHome home;
    PreferenceStore defaults{preferencesPath()};
    std::shared_ptr<FakeNotificationCenter::Calls> calls = std::make_shared<FakeNotificationCenter::Calls>();
    std::shared_ptr<CountingProvider> provider = std::make_shared<CountingProvider>();
    LogCapture logs;
};

TEST_F(AppEnvironmentTest, StartsMonitoringOnTheDiskStoreShowingTheDashboard)
{
    auto env = makeEnvironment(seams());

    EXPECT_EQ(env->selection(), SidebarItem::dashboard);
    EXPECT_FALSE(env->storeError().has_value());
    EXPECT_FALSE(env->container().isInMemory());
    EXPECT_EQ(env->container().filePath(), PersistenceSchema::storeURL());
    EXPECT_TRUE(QFileInfo::exists(PersistenceSchema::storeURL()));
    EXPECT_TRUE(env->monitor().isRunning());
    // The monitor polls the given providers, then the hand-entered devices.
    ASSERT_EQ(env->monitor().providers().size(), 2);
    EXPECT_EQ(env->monitor().providers().first().get(), provider.get());
    EXPECT_EQ(env->monitor().providers().last()->id(), QStringLiteral("manual"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return env->monitor().lastUpdate().has_value(); }, 5000));
    EXPECT_GE(provider->runs.load(), 1);
}

TEST_F(AppEnvironmentTest, ImportsTheEarlierIdentityBeforeTheSettingsReadThePreferences)
{
    writeEarlierData();
    auto env = makeEnvironment(seams());

    // Imported values are what the settings hold from their first moment.
    EXPECT_EQ(env->settings().refreshInterval(), 30.0);
    EXPECT_FALSE(env->settings().showMenuBarIcon());
    EXPECT_FALSE(env->settings().notificationsEnabled());
    EXPECT_TRUE(defaults.boolValue(QStringLiteral("legacyMigrationDone")));
    // The store opened is the imported one.
    const auto devices = env->container().mainContext().fetch<DeviceRecord>();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices.first()->name(), QStringLiteral("iPad de Ana"));
}

TEST_F(AppEnvironmentTest, RunningUnderTheEarlierIdentityImportsNothing)
{
    writeEarlierData();
    auto withSeams = seams();
    withSeams.bundleIdentifier = QString::fromLatin1(BuildConfig::legacyBundleIdentifier);
    auto env = makeEnvironment(std::move(withSeams));

    EXPECT_FALSE(defaults.contains(QStringLiteral("legacyMigrationDone")));
    EXPECT_EQ(env->settings().refreshInterval(), 5.0);
    EXPECT_TRUE(env->settings().showMenuBarIcon());
    EXPECT_EQ(env->container().mainContext().fetchCount<DeviceRecord>(), 0);
}

TEST_F(AppEnvironmentTest, RunningIdentityComesFromTheEnvironmentWhenSet)
{
    EXPECT_EQ(AppEnvironment::runningBundleIdentifier(), QString::fromLatin1(BuildConfig::bundleIdentifier));
    ScopedEnvironment identity("OHMCREST_BUNDLE_IDENTIFIER", BuildConfig::legacyBundleIdentifier);
    EXPECT_EQ(AppEnvironment::runningBundleIdentifier(), QString::fromLatin1(BuildConfig::legacyBundleIdentifier));
    identity.set(std::nullopt);

    // With no identity given, the environment variable decides.
    writeEarlierData();
    identity.set(BuildConfig::legacyBundleIdentifier);
    auto env = makeEnvironment(seams());
    identity.set(std::nullopt);
    EXPECT_FALSE(defaults.contains(QStringLiteral("legacyMigrationDone")));
}

TEST_F(AppEnvironmentTest, UnopenableStoreFallsBackToMemoryAndLeavesTheFileAlone)
{
    const QByteArray garbage("this is not a store, and it must stay exactly as it is\n");
    writeFile(PersistenceSchema::storeURL(), garbage);
    QString expectedError;
    try {
        StoreContainer::open(PersistenceSchema::storeURL());
    } catch (const StoreError& error) {
        expectedError = error.text();
    }
    ASSERT_FALSE(expectedError.isEmpty());

    auto env = makeEnvironment(seams());

    ASSERT_TRUE(env->storeError().has_value());
    EXPECT_EQ(*env->storeError(), storeErrorPrefix + asSentence(expectedError));
    EXPECT_TRUE(logs.lines.contains(LogLine{QStringLiteral("persistence"), LogLevel::fault,
                                            QStringLiteral("No se pudo abrir el almacén: ") + expectedError}));
    EXPECT_TRUE(env->container().isInMemory());
    EXPECT_EQ(contents(PersistenceSchema::storeURL()), garbage);
    EXPECT_FALSE(QFileInfo::exists(PersistenceSchema::storeURL() + QStringLiteral("-wal")));

    // The session goes on in memory: monitoring runs and stores there.
    EXPECT_TRUE(env->monitor().isRunning());
    ASSERT_TRUE(QTest::qWaitFor([&] { return env->monitor().lastUpdate().has_value(); }, 5000));
    auto device = std::make_shared<DeviceRecord>(QStringLiteral("Reloj"), QStringLiteral("Apple"),
                                                 QStringLiteral("Watch"), DeviceCategory::smartwatch, std::nullopt);
    env->container().mainContext().insert(device);
    env->container().mainContext().save();
    EXPECT_EQ(env->container().mainContext().fetchCount<DeviceRecord>(), 1);
    EXPECT_EQ(contents(PersistenceSchema::storeURL()), garbage);
}

// As main() starts up: the instance check, then the environment. The lock
// on the folder is taken; the store itself cannot be made there.
TEST_F(AppEnvironmentTest, AStoreFolderThatCannotBeWrittenRunsInMemoryAndSaysWhy)
{
    const QString storeFolder = QFileInfo(PersistenceSchema::storeURL()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(storeFolder));
    // The unprivileged user reaches the store folder but may not write there.
    ASSERT_EQ(::chmod(QFile::encodeName(home.path(QStringLiteral("."))).constData(), 0755), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(storeFolder).constData(), 0555), 0);
    const QDBusConnection noBus = QDBusConnection::connectToBus(
        QStringLiteral("unix:path=/nonexistent/ohmcrest-test-bus"), QStringLiteral("ohmcrest-no-bus"));

    SingleInstance::Role role = SingleInstance::Role::secondary;
    std::unique_ptr<AppEnvironment> env;
    {
        const UnprivilegedFileAccess unprivileged;
        SingleInstance instance(AppEnvironment::runningBundleIdentifier(), storeFolder);
        role = instance.claim(noBus);
        EXPECT_FALSE(instance.lockFailure().has_value());
        auto withSeams = seams();
        withSeams.storeUnavailable = instance.lockFailure();
        env = makeEnvironment(std::move(withSeams));
    }

    EXPECT_EQ(role, SingleInstance::Role::primary) << "nothing else runs";
    ASSERT_TRUE(env->storeError().has_value());
    EXPECT_EQ(env->storeError()->toStdString(),
              (storeErrorPrefix + QStringLiteral("No se puede escribir en la carpeta del almacén (permiso denegado): ")
               + storeFolder + QLatin1Char('.'))
                  .toStdString());
    EXPECT_TRUE(env->container().isInMemory());
    EXPECT_TRUE(env->monitor().isRunning());
    EXPECT_TRUE(logs.from(Log::app()).isEmpty());
    EXPECT_EQ(QDir(storeFolder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}

// Without the lock, nothing keeps another monitor off the store on disk.
TEST_F(AppEnvironmentTest, AStoreTheLockCannotGuardIsNeitherOpenedNorImportedInto)
{
    writeEarlierData();
    const QString reason = QStringLiteral("No se pudo crear el bloqueo del almacén (es una carpeta, no un archivo): x");
    auto withSeams = seams();
    withSeams.storeUnavailable = reason;
    QList<bool> opened;
    withSeams.makeContainer = [&](bool inMemory) {
        opened << inMemory;
        return PersistenceSchema::makeContainer(inMemory);
    };
    auto env = makeEnvironment(std::move(withSeams));

    EXPECT_EQ(opened, QList<bool>{true}) << "only the store in memory";
    ASSERT_TRUE(env->storeError().has_value());
    EXPECT_EQ(*env->storeError(), storeErrorPrefix + reason + QLatin1Char('.'));
    EXPECT_TRUE(logs.lines.contains(LogLine{QStringLiteral("persistence"), LogLevel::fault,
                                            QStringLiteral("No se pudo abrir el almacén: ") + reason}));
    EXPECT_TRUE(env->container().isInMemory());
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(PersistenceSchema::storeURL()).absolutePath()))
        << "nothing written where the store lives";
    EXPECT_FALSE(defaults.contains(QStringLiteral("legacyMigrationDone")))
        << "the import waits for a launch with the lock";
    EXPECT_TRUE(QFileInfo::exists(earlierStore()));
    EXPECT_TRUE(env->monitor().isRunning());
}

TEST_F(AppEnvironmentTest, ImportRunsBeforeTheStoreIsOpened)
{
    // When the store is opened, the settings already hold what the import
    // brought in: the opener sees the preferences through the same store.
    writeEarlierData();
    auto withSeams = seams();
    std::optional<bool> importedWhenOpened;
    withSeams.makeContainer = [&](bool inMemory) {
        importedWhenOpened = defaults.boolValue(QStringLiteral("legacyMigrationDone"));
        return PersistenceSchema::makeContainer(inMemory);
    };
    auto env = makeEnvironment(std::move(withSeams));
    EXPECT_EQ(importedWhenOpened, true);
}

TEST_F(AppEnvironmentTest, SecondStoreFailureEndsTheProcess)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            auto withSeams = seams();
            withSeams.makeContainer = [](bool) -> std::unique_ptr<StoreContainer> {
                throw StoreError(QStringLiteral("disco lleno"));
            };
            AppEnvironment env(std::move(withSeams));
        },
        "disco lleno");
}

TEST_F(AppEnvironmentTest, AsksForNotificationPermissionOnceWhenEnabledAndNeverAsked)
{
    auto env = makeEnvironment(seams());
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls->permissionRequests >= 1; }, 2000));
    EXPECT_GE(calls->statusQueries, 1);
    QTest::qWait(50);
    EXPECT_EQ(calls->permissionRequests, 1);
}

TEST_F(AppEnvironmentTest, OnlyRefreshesNotificationStatusWhenNotAsking)
{
    struct Case {
        bool notificationsEnabled;
        NotificationAuthorization status;
    };
    for (const Case& c :
         {Case{false, NotificationAuthorization::notDetermined}, Case{true, NotificationAuthorization::denied},
          Case{true, NotificationAuthorization::authorized}}) {
        SCOPED_TRACE(storedForm(c.status).toStdString() + (c.notificationsEnabled ? " on" : " off"));
        defaults.setValue(QStringLiteral("notificationsEnabled"), c.notificationsEnabled);
        calls = std::make_shared<FakeNotificationCenter::Calls>();
        calls->status = c.status;
        auto env = makeEnvironment(seams());
        EXPECT_TRUE(QTest::qWaitFor([&] { return env->notifications().authorization() == c.status; }, 2000));
        QTest::qWait(50);
        EXPECT_EQ(calls->statusQueries, 1);
        EXPECT_EQ(calls->permissionRequests, 0);
    }
}

// A disk that reports itself full while the new store is laid out: the
// window names the cause, not a plain disk error.
TEST_F(AppEnvironmentTest, AFullDiskAtStartIsNamedInTheWindowsText)
{
    const QString storeFolder = QFileInfo(PersistenceSchema::storeURL()).absolutePath();
    ASSERT_TRUE(QDir().mkpath(storeFolder));
    FaultyStoreFiles faults(storeFolder);
    faults.failWrites(true, SQLITE_IOERR_FSYNC, ENOSPC);

    auto env = makeEnvironment(seams());

    ASSERT_TRUE(env->storeError().has_value());
    EXPECT_EQ(env->storeError()->toStdString(),
              (storeErrorPrefix + QStringLiteral("El disco está lleno.")).toStdString());
    EXPECT_TRUE(env->container().isInMemory());
}

// A failure in a library's English words is logged as it is; the window says
// in Spanish that something unexpected happened.
TEST_F(AppEnvironmentTest, AnUnexpectedFailureAtStartIsLoggedInItsOwnWordsAndShownInGeneralTerms)
{
    auto withSeams = seams();
    withSeams.makeContainer = [](bool inMemory) -> std::unique_ptr<StoreContainer> {
        if (!inMemory)
            throw std::runtime_error("basic_string::_M_create");
        return PersistenceSchema::makeContainer(true);
    };
    auto env = makeEnvironment(std::move(withSeams));

    ASSERT_TRUE(env->storeError().has_value());
    EXPECT_EQ(env->storeError()->toStdString(),
              (storeErrorPrefix + QStringLiteral("Se produjo un error inesperado.")).toStdString());
    EXPECT_TRUE(logs.lines.contains(LogLine{QStringLiteral("persistence"), LogLevel::fault,
                                            QStringLiteral("No se pudo abrir el almacén: basic_string::_M_create")}));
}

TEST_F(AppEnvironmentTest, SelectionSignalsOnlyOnChange)
{
    auto env = makeEnvironment(seams());
    QSignalSpy changed(env.get(), &AppEnvironment::selectionChanged);

    env->setSelection(SidebarItem::dashboard);
    EXPECT_EQ(changed.count(), 0);
    env->setSelection(SidebarItem::about);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(env->selection(), SidebarItem::about);
    env->setSelection(SidebarItem::about);
    EXPECT_EQ(changed.count(), 1);
    env->setProperty("selection", QVariant::fromValue(SidebarItem::history));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(env->selection(), SidebarItem::history);
}

}  // namespace
