#include "Data/LegacyMigration.h"

#include "BuildConfig.h"
#include "Platform/PreferenceStore.h"
#include "StoreTestSupport.h"
#include "Support/CaseName.h"
#include "Support/LogCapture.h"
#include "Support/PropertyListSamples.h"
#include "Support/ScopedEnvironment.h"
#include "Support/TestFiles.h"
#include "Support/WriteLimits.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using Result = LegacyMigration::Result;

class LegacyMigrationTest : public ::testing::Test {
protected:
    QString legacyData() const { return dir.filePath(QStringLiteral("home/Library/Containers/old/Data")); }
    QString earlierStore() const
    {
        return legacyData() + QStringLiteral("/Library/Application Support/Ohmcrest.store");
    }
    QString earlierPreferences() const
    {
        return legacyData() + QStringLiteral("/Library/Preferences/")
               + QString::fromLatin1(BuildConfig::legacyBundleIdentifier) + QStringLiteral(".plist");
    }
    QString storeURL() const { return dir.filePath(QStringLiteral("share/Ohmcrest/Ohmcrest.store")); }
    QString preferencesPath() const { return dir.filePath(QStringLiteral("config/Ohmcrest/current.plist")); }

    // A real store of this schema, as the earlier identity left it: with a
    // live log and its index, or closed cleanly without them.
    void writeEarlierStore(bool withCompanions = true)
    {
        QDir().mkpath(QFileInfo(earlierStore()).absolutePath());
        const QString scratch = dir.filePath(QStringLiteral("scratch-%1").arg(++scratchCount));
        QDir().mkpath(scratch);
        if (withCompanions) {
            writeStoreWithLiveLog(scratch, earlierStore(), [](SQLite::Database& db) {
                db.exec("DELETE FROM SampleRecord WHERE timestamp >= 50000");
            });
        } else {
            auto container = StoreContainer::open(earlierStore());
            container->mainContext().insert(
                std::make_shared<SampleRecord>(makeSample(1000, QStringLiteral("mac.internal"))));
            container->mainContext().save();
        }
    }
    QList<QByteArray> earlierContents() const
    {
        QList<QByteArray> result;
        for (const char* suffix : {"", "-wal", "-shm"})
            result.append(contents(earlierStore() + QLatin1String(suffix)));
        return result;
    }
    void expectNoCopy() const
    {
        for (const char* suffix : {"", "-wal", "-shm"})
            EXPECT_FALSE(QFileInfo::exists(storeURL() + QLatin1String(suffix))) << suffix;
        EXPECT_EQ(storeFolder(), QStringList()) << "nothing half-made is left beside the store";
    }
    // Everything in a folder, hidden names included.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    QStringList earlierFolder() const { return entries(QFileInfo(earlierStore()).absolutePath()); }
    QStringList storeFolder() const { return entries(QFileInfo(storeURL()).absolutePath()); }
    qint64 storedSamples() const { return StoreContainer::open(storeURL())->mainContext().fetchCount<SampleRecord>(); }
    void writeEarlierPreferences(const QVariantMap& values)
    {
        PreferenceStore earlier(earlierPreferences());
        ASSERT_TRUE(earlier.setValues(values));
    }

    Result run()
    {
        PreferenceStore defaults(preferencesPath());
        return LegacyMigration::run(legacyData(), storeURL(), defaults);
    }
    PreferenceStore current() const { return PreferenceStore(preferencesPath()); }
    bool flagSet() const { return current().boolValue(QStringLiteral("legacyMigrationDone")); }

    QString summary(bool store, int preferences) const
    {
        return QStringLiteral("Migración desde %1: almacén %2, preferencias %3")
            .arg(QString::fromLatin1(BuildConfig::legacyBundleIdentifier),
                 store ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(preferences);
    }
    QList<LogLine> faults() const { return logs.at(LogLevel::fault); }

    QTemporaryDir dir;
    LogCapture logs;
    int scratchCount = 0;
};

}  // namespace

TEST_F(LegacyMigrationTest, ImportsTheStoreWithItsLogAndThePreferencesOnce)
{
    writeEarlierStore();
    writeEarlierPreferences({
        {QStringLiteral("refreshInterval"), 10.0},
        {QStringLiteral("retentionDays"), 30},
        {QStringLiteral("showMenuBarIcon"), false},
        {QStringLiteral("appearance"), QStringLiteral("dark")},
        {QStringLiteral("enabledAlerts"), QStringList{QStringLiteral("lowBattery")}},
        {QStringLiteral("custom"), QVariantMap{{QStringLiteral("blob"), QByteArray("\x01\x02", 2)}}},
    });

    const auto before = earlierContents();
    const QStringList earlierFiles = earlierFolder();

    EXPECT_EQ(run(), (Result{true, 6}));
    // One file holds the store with what its log held; the earlier files are
    // only read.
    EXPECT_EQ(storeFolder(), QStringList{QStringLiteral("Ohmcrest.store")});
    EXPECT_EQ(earlierContents(), before);
    EXPECT_EQ(earlierFolder(), earlierFiles);
    EXPECT_EQ(storedSamples(), 50);

    const PreferenceStore imported = current();
    EXPECT_EQ(imported.object(QStringLiteral("refreshInterval"))->typeId(), QMetaType::Double);
    EXPECT_EQ(imported.object(QStringLiteral("retentionDays"))->typeId(), QMetaType::LongLong);
    EXPECT_EQ(imported.object(QStringLiteral("showMenuBarIcon")), QVariant(false));
    EXPECT_EQ(imported.object(QStringLiteral("appearance")), QVariant(QStringLiteral("dark")));
    EXPECT_EQ(imported.object(QStringLiteral("enabledAlerts"))->toList(), QVariantList{QStringLiteral("lowBattery")});
    EXPECT_EQ(imported.object(QStringLiteral("custom"))->toMap().value(QStringLiteral("blob")),
              QVariant(QByteArray("\x01\x02", 2)));
    EXPECT_TRUE(flagSet());
    ASSERT_EQ(logs.lines.size(), 1);
    EXPECT_EQ(logs.lines[0].category, QStringLiteral("persistence"));
    EXPECT_EQ(logs.lines[0].level, LogLevel::info);
    EXPECT_EQ(logs.lines[0].message, summary(true, 6));

    // The flag ends it: nothing is read, copied or logged again.
    QDir(QFileInfo(storeURL()).absolutePath()).removeRecursively();
    logs.lines.clear();
    EXPECT_EQ(run(), (Result{false, 0}));
    EXPECT_FALSE(QFile::exists(storeURL()));
    EXPECT_TRUE(logs.lines.isEmpty());
}

TEST_F(LegacyMigrationTest, ReadsABinaryEarlierPreferencesFile)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "staleHours", plist_new_real(12));
    plist_dict_set_item(root, "notificationsEnabled", plist_new_bool(0));
    plist_dict_set_item(root, "selectedChargerID", plist_new_string("6F1C2A9E-0000-4000-8000-00000000ABCD"));
    writeFile(earlierPreferences(), PropertyListSamples::binaryOf(root));

    EXPECT_EQ(run(), (Result{false, 3}));
    EXPECT_EQ(current().object(QStringLiteral("staleHours"))->toDouble(), 12.0);
    EXPECT_EQ(current().object(QStringLiteral("notificationsEnabled")), QVariant(false));
}

TEST_F(LegacyMigrationTest, AnExistingStoreIsNeverTouchedButPreferencesStillCome)
{
    writeEarlierStore();
    writeFile(storeURL(), "current store");
    writeFile(storeURL() + QStringLiteral("-wal"), "current wal");
    writeFile(storeURL() + QStringLiteral("-shm"), "current shm");
    writeEarlierPreferences({{QStringLiteral("refreshInterval"), 30.0}});

    EXPECT_EQ(run(), (Result{false, 1}));
    EXPECT_EQ(contents(storeURL()), QByteArray("current store"));
    EXPECT_EQ(contents(storeURL() + QStringLiteral("-wal")), QByteArray("current wal"));
    EXPECT_EQ(contents(storeURL() + QStringLiteral("-shm")), QByteArray("current shm"));
    EXPECT_TRUE(faults().isEmpty());
    EXPECT_TRUE(flagSet());
}

TEST_F(LegacyMigrationTest, MissingCompanionsAreSkipped)
{
    writeEarlierStore(false);
    EXPECT_EQ(run(), (Result{true, 0}));
    EXPECT_EQ(contents(storeURL()), contents(earlierStore()));
    EXPECT_FALSE(QFile::exists(storeURL() + QStringLiteral("-wal")));
    EXPECT_FALSE(QFile::exists(storeURL() + QStringLiteral("-shm")));
    EXPECT_EQ(logs.lines.back().message, summary(true, 0));
}

TEST_F(LegacyMigrationTest, ALeftoverCompanionAtTheDestinationTakesIt)
{
    // Without a log of its own, the earlier store would have the leftover
    // log of another store replayed over it. The leftover is not ours to remove.
    for (const bool withCompanions : {true, false}) {
        for (const char* leftover : {"-wal", "-shm"}) {
            SCOPED_TRACE(std::string(leftover) + (withCompanions ? " with companions" : " alone"));
            QDir(dir.filePath(QStringLiteral("share"))).removeRecursively();
            QDir(legacyData()).removeRecursively();
            QFile::remove(preferencesPath());
            logs.lines.clear();
            writeEarlierStore(withCompanions);
            writeEarlierPreferences({{QStringLiteral("retentionDays"), 7}});
            writeFile(storeURL() + QLatin1String(leftover), "leftover");

            EXPECT_EQ(run(), (Result{false, 1}));
            EXPECT_FALSE(QFile::exists(storeURL()));
            const QString other = storeURL()
                                  + (QLatin1String(leftover) == QLatin1String("-wal") ? QStringLiteral("-shm")
                                                                                      : QStringLiteral("-wal"));
            EXPECT_FALSE(QFile::exists(other));
            EXPECT_EQ(contents(storeURL() + QLatin1String(leftover)), QByteArray("leftover"));
            const auto faultLines = faults();
            ASSERT_EQ(faultLines.size(), 1);
            EXPECT_TRUE(faultLines[0].message.startsWith(QStringLiteral("Migración del almacén fallida: ")));
            EXPECT_TRUE(faultLines[0].message.contains(QLatin1String(leftover)));
            EXPECT_EQ(logs.lines.back().message, summary(false, 1));
            EXPECT_TRUE(flagSet());
        }
    }
}

// An earlier store that opening would refuse is not copied: it would be
// refused at every launch while standing in the way of a new store.
TEST_F(LegacyMigrationTest, AStoreOpeningWouldRefuseIsNotCopied)
{
    struct Case {
        const char* name;
        std::function<void()> write;
    };
    const auto ownStoreThen = [this](const std::function<void(QByteArray&)>& change) {
        return [this, change] {
            writeEarlierStore(false);
            QByteArray bytes = contents(earlierStore());
            change(bytes);
            writeFile(earlierStore(), bytes);
        };
    };
    const std::vector<Case> cases = {
        {"garbage",
         [this] { writeFile(earlierStore(), QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a')); }},
        {"damaged inside", ownStoreThen([](QByteArray& bytes) {
             for (qsizetype i = 100; i < bytes.size(); ++i)
                 bytes[i] = char(i * 7919 % 251);
         })},
        {"newer version with a live log",
         [this] {
             QDir().mkpath(dir.filePath(QStringLiteral("newer")));
             writeStoreWithLiveLog(dir.filePath(QStringLiteral("newer")), earlierStore(),
                                   [](SQLite::Database& db) { db.exec("PRAGMA user_version = 2"); });
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(legacyData()).removeRecursively();
        QFile::remove(preferencesPath());
        logs.lines.clear();
        c.write();
        const auto before = earlierContents();
        const QStringList earlierFiles = earlierFolder();

        EXPECT_EQ(run(), (Result{false, 0}));
        expectNoCopy();
        EXPECT_EQ(earlierContents(), before);
        EXPECT_EQ(earlierFolder(), earlierFiles);
        const auto faultLines = faults();
        ASSERT_EQ(faultLines.size(), 1);
        EXPECT_TRUE(faultLines[0].message.startsWith(QStringLiteral("Migración del almacén fallida: ")));
        EXPECT_TRUE(flagSet());
    }
}

namespace {

// How the earlier identity's log may be found: SQLite takes nothing from any
// of these, so what the earlier store file holds is what is imported.
struct LogDamage {
    const char* name;
    std::function<void(QByteArray& log)> damage;
    bool keepIndex;
};

void PrintTo(const LogDamage& c, std::ostream* os) { *os << c.name; }

class DamagedEarlierLog : public LegacyMigrationTest, public ::testing::WithParamInterface<LogDamage> {};

}  // namespace

TEST_P(DamagedEarlierLog, ImportsWhatTheStoreFileHoldsWithoutTouchingTheEarlierFiles)
{
    writeEarlierStore();
    const QString log = earlierStore() + QStringLiteral("-wal");
    QByteArray bytes = contents(log);
    GetParam().damage(bytes);
    QFile::remove(log);
    writeFile(log, bytes);
    if (!GetParam().keepIndex) {
        ASSERT_TRUE(QFile::remove(earlierStore() + QStringLiteral("-shm")));
    }
    const auto before = earlierContents();
    const QStringList earlierFiles = earlierFolder();

    EXPECT_EQ(run(), (Result{true, 0}));
    EXPECT_EQ(earlierContents(), before);
    EXPECT_EQ(earlierFolder(), earlierFiles) << "nothing is made in the earlier folder";
    EXPECT_EQ(storeFolder(), QStringList{QStringLiteral("Ohmcrest.store")}) << "the damaged log is not copied";
    EXPECT_TRUE(faults().isEmpty());
    // The store opens, with the 100 samples its file holds: the damaged log
    // held none SQLite could read.
    EXPECT_EQ(storedSamples(), 100);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DamagedEarlierLog,
    ::testing::Values(
        LogDamage{"garbage without its index", [](QByteArray& log) { log = QByteArray(4096, '\x5a'); }, false},
        LogDamage{"garbage beside its index", [](QByteArray& log) { log = QByteArray(4096, '\x5a'); }, true},
        LogDamage{"header naming an impossible page size",
                  [](QByteArray& log) { log.replace(8, 4, QByteArray("\x00\x00\x03\xe8", 4)); }, true},
        LogDamage{"cut inside its header", [](QByteArray& log) { log.truncate(10); }, false}),
    CaseName());

TEST_F(LegacyMigrationTest, AStoreTooLargeToCopyLeavesNothingBehind)
{
    writeEarlierStore(false);
    const QStringList earlierFiles = earlierFolder();
    Result result;
    {
        const FileSizeLimit limit(rlim_t(QFileInfo(earlierStore()).size() / 2));
        ASSERT_TRUE(limit.applied());
        result = run();
    }
    EXPECT_EQ(result, (Result{false, 0}));
    expectNoCopy();
    EXPECT_EQ(earlierFolder(), earlierFiles);
    const auto faultLines = faults();
    ASSERT_EQ(faultLines.size(), 1);
    EXPECT_TRUE(faultLines[0].message.startsWith(QStringLiteral("Migración del almacén fallida: ")));
    EXPECT_TRUE(flagSet());
}

// A launch killed during the copy leaves its private copy; the next launch
// tries again and takes that copy away. Anything else in the folder stays.
TEST_F(LegacyMigrationTest, APrivateCopyLeftByAnImportCutShortIsRemovedByTheNextOne)
{
    writeEarlierStore();
    const QString folder = QFileInfo(storeURL()).absolutePath();
    const QString leftover = folder + QStringLiteral("/.Ohmcrest.store-import-a1B2c3");
    ASSERT_TRUE(QDir().mkpath(leftover));
    writeFile(leftover + QStringLiteral("/Ohmcrest.store"), QByteArray(4096, 'x'));
    const QString other = folder + QStringLiteral("/.Ohmcrest.store-import-notours");
    ASSERT_TRUE(QDir().mkpath(other));

    EXPECT_EQ(run().storeMigrated, true);
    EXPECT_EQ(storeFolder(),
              (QStringList{QStringLiteral(".Ohmcrest.store-import-notours"), QStringLiteral("Ohmcrest.store")}));
}

TEST_F(LegacyMigrationTest, APipeUnderACompanionNameIsNotOpened)
{
    writeEarlierStore(false);
    const QByteArray pipe = QFile::encodeName(earlierStore() + QStringLiteral("-wal"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // Should anything open the pipe to read, this writer lets it go on, so
    // the fault shows as a copy rather than as a test that never ends.
    std::thread writer([pipe] {
        const int fd = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    });

    const Result result = run();
    const int release = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    ::close(release);

    EXPECT_EQ(result, (Result{false, 0}));
    expectNoCopy();
    ASSERT_EQ(faults().size(), 1);
    EXPECT_TRUE(faults()[0].message.contains(QStringLiteral("-wal")));
}

TEST_F(LegacyMigrationTest, CopiesTakeTheProcessUmaskNotTheEarlierMode)
{
    writeEarlierStore();
    for (const char* suffix : {"", "-wal", "-shm"})
        ASSERT_EQ(::chmod(QFile::encodeName(earlierStore() + QLatin1String(suffix)).constData(), 0666), 0);
    const mode_t saved = ::umask(077);
    const Result result = run();
    ::umask(saved);

    ASSERT_EQ(result, (Result{true, 0}));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(storeURL()).constData(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(LegacyMigrationTest, AStoreFolderThatCannotBeMadeIsAFault)
{
    writeEarlierStore();
    writeFile(dir.filePath(QStringLiteral("share")), "a file where the folder belongs");
    EXPECT_EQ(run(), (Result{false, 0}));
    EXPECT_EQ(faults().size(), 1);
    EXPECT_TRUE(flagSet());
}

TEST_F(LegacyMigrationTest, AMissingEarlierStoreIsSilent)
{
    writeEarlierPreferences({{QStringLiteral("refreshInterval"), 2.0}});
    QDir().mkpath(earlierStore());  // a folder under the store's name is no store file
    EXPECT_EQ(run(), (Result{false, 1}));
    EXPECT_FALSE(QFile::exists(storeURL()));
    EXPECT_TRUE(faults().isEmpty());
}

TEST_F(LegacyMigrationTest, SkipsSystemKeysAndKeepsCurrentValues)
{
    writeEarlierPreferences({
        {QStringLiteral("refreshInterval"), 10.0},
        {QStringLiteral("retentionDays"), 365},
        {QStringLiteral("NSWindow Frame main"), QStringLiteral("0 0 800 600")},
        {QStringLiteral("AppleLanguages"), QStringList{QStringLiteral("es")}},
        {QStringLiteral("com.apple.something"), true},
        {QStringLiteral("OCLastVersion"), QStringLiteral("1.0")},
        {QStringLiteral("nsLowercase"), 1},
    });
    {
        PreferenceStore defaults(preferencesPath());
        ASSERT_TRUE(defaults.setValue(QStringLiteral("retentionDays"), 30));
    }
    EXPECT_EQ(run(), (Result{false, 2}));
    const PreferenceStore after = current();
    EXPECT_EQ(after.keys(), (QStringList{QStringLiteral("legacyMigrationDone"), QStringLiteral("nsLowercase"),
                                         QStringLiteral("refreshInterval"), QStringLiteral("retentionDays")}));
    EXPECT_EQ(after.object(QStringLiteral("retentionDays"))->toLongLong(), 30);
    EXPECT_EQ(logs.lines.back().message, summary(false, 2));
}

TEST_F(LegacyMigrationTest, AMissingContainerLeavesEverythingForTheNextLaunch)
{
    EXPECT_EQ(run(), (Result{false, 0}));
    EXPECT_TRUE(logs.lines.isEmpty());
    EXPECT_FALSE(QFile::exists(preferencesPath()));
    EXPECT_FALSE(flagSet());

    // A file where the container folder should be is no container either.
    writeFile(legacyData(), "not a folder");
    EXPECT_EQ(run(), (Result{false, 0}));
    EXPECT_FALSE(flagSet());
}

TEST_F(LegacyMigrationTest, MalformedOrHostilePreferencesImportNothing)
{
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"garbage", QByteArray("\x00\xFF garbage", 10)},
        {"top-level array", QByteArray("<plist version=\"1.0\"><array><string>a</string></array></plist>")},
        {"truncated", QByteArray("<plist version=\"1.0\"><dict><key>refreshInterval</key><real>2")},
        {"deep xml", PropertyListSamples::deepXml(1'000'000)},
        {"deep binary", PropertyListSamples::deepBinary(200'000)},
        {"expanding binary", PropertyListSamples::expandingBinary(60)},
        {"cyclic binary", PropertyListSamples::cyclicBinary()},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        QFile::remove(preferencesPath());
        logs.lines.clear();
        writeFile(earlierPreferences(), bytes);
        EXPECT_EQ(run(), (Result{false, 0}));
        EXPECT_EQ(current().keys(), QStringList{QStringLiteral("legacyMigrationDone")});
        EXPECT_EQ(logs.lines.back().message, summary(false, 0));
    }
}

TEST(LegacyMigrationLocation, IsTheEarlierContainerUnderTheHomeFolder)
{
    const ScopedEnvironment home("HOME", "/home/someone");
    EXPECT_EQ(LegacyMigration::legacyDataLocation(), QStringLiteral("/home/someone/Library/Containers/")
                                                         + QString::fromLatin1(BuildConfig::legacyBundleIdentifier)
                                                         + QStringLiteral("/Data"));
}
