/*
 * Exercises the one-time import of an earlier identity's store and preferences into the current
 * locations, inside a temporary folder. Most tests plant files in the earlier container, run the
 * import, then compare the result, the store folder, the earlier files and the captured log. A
 * flag in the current preferences marks the import as done, so tests that run several cases remove
 * that file between them. Kills, write limits, refused renames and mounts need a process of their
 * own, which launchImporter() starts with the same three paths. Opening the imported store may add
 * companion files, so the folder is inspected before the samples are counted.
 */
#include "Data/LegacyMigration.h"

#include "BuildConfig.h"
#include "Data/StoreError.h"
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
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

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
        // Each call gets a new scratch folder, so a test that writes several earlier stores never
        // builds on the remains of the last one.
        const QString scratch = dir.filePath(QStringLiteral("scratch-%1").arg(++scratchCount));
        QDir().mkpath(scratch);
        if (withCompanions) {
            // The deletion is held in the live log alone: the store file has 100 samples, and 50
            // are left once the log is applied. The count after an import therefore tells whether
            // the log was taken into account.
            writeStoreWithLiveLog(scratch, earlierStore(), [](SQLite::Database& db) {
                db.exec("DELETE FROM SampleRecord WHERE timestamp >= 50000");
            });
        } else {
            // The container goes out of scope at the end of this branch, which closes the store
            // and leaves no log or index beside it.
            auto container = StoreContainer::open(earlierStore());
            container->mainContext().insert(
                std::make_shared<SampleRecord>(makeSample(1000, QStringLiteral("mac.internal"))));
            container->mainContext().save();
        }
    }
    // Gives the bytes of the store, its log and its index, in that order. Tests take it before and
    // after a run to show that the import only reads them.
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
        // A folder that was never made also lists as empty, so this holds whether or not the
        // import got as far as creating it.
        EXPECT_EQ(storeFolder(), QStringList()) << "nothing half-made is left beside the store";
    }
    // Everything in a folder, hidden names included.
    static QStringList entries(const QString& folder)
    {
        // Hidden names matter because the import's private folders start with a dot; System adds
        // dangling links and pipes, which would otherwise go unlisted.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                      QDir::Name);
    }
    QStringList earlierFolder() const { return entries(QFileInfo(earlierStore()).absolutePath()); }
    QStringList storeFolder() const { return entries(QFileInfo(storeURL()).absolutePath()); }
    // Goes through the normal opening, which may create files and makes a new store where there is
    // none. Call it after the checks on the folder; samplesIn() is the one that leaves no trace.
    qint64 storedSamples() const { return StoreContainer::open(storeURL())->mainContext().fetchCount<SampleRecord>(); }
    void writeEarlierPreferences(const QVariantMap& values)
    {
        PreferenceStore earlier(earlierPreferences());
        // A failed ASSERT ends only this helper, not the test that called it.
        ASSERT_TRUE(earlier.setValues(values));
    }

    Result run()
    {
        // Each run has its own PreferenceStore on the same path, as a new launch would, so what
        // one run leaves for the next has to pass through the file.
        PreferenceStore defaults(preferencesPath());
        return LegacyMigration::run(legacyData(), storeURL(), defaults);
    }
    PreferenceStore current() const { return PreferenceStore(preferencesPath()); }
    bool flagSet() const { return current().boolValue(QStringLiteral("legacyMigrationDone")); }

    QString summary(bool store, int preferences) const
    {
        // The first arg() fills %1 and %2 in one pass, and the second puts the number in the
        // remaining %3.
        return QStringLiteral("Migración desde %1: almacén %2, preferencias %3")
            .arg(QString::fromLatin1(BuildConfig::legacyBundleIdentifier),
                 store ? QStringLiteral("true") : QStringLiteral("false"))
            .arg(preferences);
    }
    QList<LogLine> faults() const { return logs.at(LogLevel::fault); }

    // The samples a store file holds, looked at as opening would without
    // changing it or making companions; -1 when opening would refuse it.
    static qint64 samplesIn(const QString& path)
    {
        try {
            // Throws when opening would refuse the file. That is recorded as a failure, and -1
            // matches no expected count.
            StoreContainer::examine(path);
        } catch (const StoreError& error) {
            ADD_FAILURE() << error.text().toStdString();
            return -1;
        }
        // With immutable=1 SQLite takes no locks and ignores any log, so it needs no companion
        // files. The path is encoded because characters such as "?" or "%" have a meaning in a
        // URI.
        const QByteArray uri = QUrl::fromLocalFile(path).toEncoded() + "?immutable=1";
        SQLite::Database db(uri.toStdString(), SQLite::OPEN_READONLY | SQLite::OPEN_URI);
        return db.execAndGet("SELECT count(*) FROM SampleRecord").getInt64();
    }

    // One launch's import in a process of its own (see
    // tests/Support/LegacyImporter.cpp), which may end it as a kill does.
    struct Launch {
        // The defaults describe a failed launch, so one that was never filled in cannot pass for a
        // normal exit.
        QProcess::ExitStatus status = QProcess::CrashExit;
        int code = -1;
        QString output;
    };
    Launch launchImporter(const QStringList& options) const
    {
        QProcess importer;
        // The importer expects these three paths first, in this order, with the options after
        // them.
        importer.start(QStringLiteral(OHM_LEGACY_IMPORTER),
                       QStringList{legacyData(), storeURL(), preferencesPath()} + options);
        if (!importer.waitForFinished(120'000)) {
            importer.kill();
            importer.waitForFinished();
            // A hang is reported as a crash exit, like a kill. Tests that expect a kill must also
            // look for "stopped at" in the output, which this text lacks.
            return {QProcess::CrashExit, -1, QStringLiteral("did not finish")};
        }
        // Standard output comes first and errors after it, whatever order they were written in.
        return {importer.exitStatus(), importer.exitCode(),
                QString::fromLocal8Bit(importer.readAllStandardOutput() + importer.readAllStandardError())};
    }

    QTemporaryDir dir;
    // Captures from before the test body until the fixture is destroyed. Tests with several cases
    // clear its lines for each one.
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

    // The first member says whether the store was imported and the second counts the imported
    // preferences, here all six.
    EXPECT_EQ(run(), (Result{true, 6}));
    // One file holds the store with what its log held; the earlier files are
    // only read.
    EXPECT_EQ(storeFolder(), QStringList{QStringLiteral("Ohmcrest.store")});
    EXPECT_EQ(earlierContents(), before);
    EXPECT_EQ(earlierFolder(), earlierFiles);
    // 50 rather than 100: the deletion that only the earlier log held has reached the single
    // imported file.
    EXPECT_EQ(storedSamples(), 50);

    const PreferenceStore imported = current();
    // Types have to survive as well as values: a real stays a double even when whole, while an
    // integer comes back as 64 bits.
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
    // The store folder has just been removed and the earlier store is still there, so the flag is
    // the only thing that prevents a second import.
    EXPECT_EQ(run(), (Result{false, 0}));
    EXPECT_FALSE(QFile::exists(storeURL()));
    EXPECT_TRUE(logs.lines.isEmpty());
}

TEST_F(LegacyMigrationTest, ReadsABinaryEarlierPreferencesFile)
{
    // plist_dict_set_item takes over the node it is given, so the tree is handled through root
    // alone from here on.
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "staleHours", plist_new_real(12));
    plist_dict_set_item(root, "notificationsEnabled", plist_new_bool(0));
    plist_dict_set_item(root, "selectedChargerID", plist_new_string("6F1C2A9E-0000-4000-8000-00000000ABCD"));
    writeFile(earlierPreferences(), PropertyListSamples::binaryOf(root));

    // The container exists because the preferences lie in it, but it holds no store. The three
    // preferences are imported all the same.
    EXPECT_EQ(run(), (Result{false, 3}));
    EXPECT_EQ(current().object(QStringLiteral("staleHours"))->toDouble(), 12.0);
    EXPECT_EQ(current().object(QStringLiteral("notificationsEnabled")), QVariant(false));
}

TEST_F(LegacyMigrationTest, AnExistingStoreIsNeverTouchedButPreferencesStillCome)
{
    writeEarlierStore();
    // Not a database at all: the mere presence of a file at the path must be enough to leave it
    // alone.
    writeFile(storeURL(), "current store");
    writeFile(storeURL() + QStringLiteral("-wal"), "current wal");
    writeFile(storeURL() + QStringLiteral("-shm"), "current shm");
    writeEarlierPreferences({{QStringLiteral("refreshInterval"), 30.0}});

    EXPECT_EQ(run(), (Result{false, 1}));
    EXPECT_EQ(contents(storeURL()), QByteArray("current store"));
    EXPECT_EQ(contents(storeURL() + QStringLiteral("-wal")), QByteArray("current wal"));
    EXPECT_EQ(contents(storeURL() + QStringLiteral("-shm")), QByteArray("current shm"));
    // A store already in place is a normal outcome, unlike the lone leftover companion tested
    // further down, which is logged as a fault.
    EXPECT_TRUE(faults().isEmpty());
    EXPECT_TRUE(flagSet());
}

TEST_F(LegacyMigrationTest, MissingCompanionsAreSkipped)
{
    writeEarlierStore(false);
    EXPECT_EQ(run(), (Result{true, 0}));
    // With no log to take in, the imported file is the earlier one byte for byte.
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
            // Puts everything back to the start for each combination. The preferences file has to
            // go too, as it holds the flag that would end the next run at once.
            QDir(dir.filePath(QStringLiteral("share"))).removeRecursively();
            QDir(legacyData()).removeRecursively();
            QFile::remove(preferencesPath());
            logs.lines.clear();
            writeEarlierStore(withCompanions);
            writeEarlierPreferences({{QStringLiteral("retentionDays"), 7}});
            writeFile(storeURL() + QLatin1String(leftover), "leftover");

            EXPECT_EQ(run(), (Result{false, 1}));
            EXPECT_FALSE(QFile::exists(storeURL()));
            // Picks the companion that was not planted, which the import must not create either.
            const QString other = storeURL()
                                  + (QLatin1String(leftover) == QLatin1String("-wal") ? QStringLiteral("-shm")
                                                                                      : QStringLiteral("-wal"));
            EXPECT_FALSE(QFile::exists(other));
            EXPECT_EQ(contents(storeURL() + QLatin1String(leftover)), QByteArray("leftover"));
            const auto faultLines = faults();
            ASSERT_EQ(faultLines.size(), 1);
            EXPECT_TRUE(faultLines[0].message.startsWith(QStringLiteral("Migración del almacén fallida: ")));
            // The fault has to name the file that stood in the way, so its suffix is looked for in
            // the message.
            EXPECT_TRUE(faultLines[0].message.contains(QLatin1String(leftover)));
            // The store's failure does not stop the preferences: one is imported, and the summary
            // still ends the log.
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
    // Builds a case that writes a cleanly closed store and then edits its bytes. The returned
    // function copies `change`, since it runs long after the argument of this call is gone.
    const auto ownStoreThen = [this](const std::function<void(QByteArray&)>& change) {
        return [this, change] {
            writeEarlierStore(false);
            QByteArray bytes = contents(earlierStore());
            change(bytes);
            writeFile(earlierStore(), bytes);
        };
    };
    // The garbage case keeps SQLite's 16-byte signature and fills up to 4096 bytes, so looking at
    // the signature alone would let it through.
    const std::vector<Case> cases = {
        {"garbage",
         [this] { writeFile(earlierStore(), QByteArray("SQLite format 3\0", 16) + QByteArray(4080, '\x5a')); }},
        {"damaged inside", ownStoreThen([](QByteArray& bytes) {
             // Starts after the 100-byte database header, which stays whole, so the damage shows
             // only once the pages are read. The fill is computed from the index and is the same
             // on every run.
             for (qsizetype i = 100; i < bytes.size(); ++i)
                 bytes[i] = char(i * 7919 % 251);
         })},
        {"newer version with a live log",
         [this] {
             QDir().mkpath(dir.filePath(QStringLiteral("newer")));
             // The newer version number is in the live log and not yet in the store file, so it is
             // noticed only when the two are read together.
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
        // Taken after the case has written its files, since the comparison is about what the
        // import does to them.
        const auto before = earlierContents();
        const QStringList earlierFiles = earlierFolder();

        // No earlier preferences were written in this test, hence the 0.
        EXPECT_EQ(run(), (Result{false, 0}));
        expectNoCopy();
        EXPECT_EQ(earlierContents(), before);
        EXPECT_EQ(earlierFolder(), earlierFiles);
        const auto faultLines = faults();
        ASSERT_EQ(faultLines.size(), 1);
        EXPECT_TRUE(faultLines[0].message.startsWith(QStringLiteral("Migración del almacén fallida: ")));
        // The import counts as done even though the store was refused, so the fault is not
        // repeated at each launch.
        EXPECT_TRUE(flagSet());
    }
}

namespace {

// How the earlier identity's log may be found: SQLite takes nothing from any
// of these, so what the earlier store file holds is what is imported.
struct LogDamage {
    const char* name;
    std::function<void(QByteArray& log)> damage;
    // Whether the -shm file stays beside the damaged log. Without it, a careless opening would
    // make a new one in the earlier folder.
    bool keepIndex;
};

void PrintTo(const LogDamage& c, std::ostream* os) { *os << c.name; }

// Joins the migration fixture with a table parameter, so the cases share its paths and helpers.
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

    // A log that SQLite would ignore does not count as a failure: the store is still imported, and
    // no fault is logged.
    EXPECT_EQ(run(), (Result{true, 0}));
    EXPECT_EQ(earlierContents(), before);
    EXPECT_EQ(earlierFolder(), earlierFiles) << "nothing is made in the earlier folder";
    EXPECT_EQ(storeFolder(), QStringList{QStringLiteral("Ohmcrest.store")}) << "the damaged log is not copied";
    EXPECT_TRUE(faults().isEmpty());
    // The store opens, with the 100 samples its file holds: the damaged log
    // held none SQLite could read.
    EXPECT_EQ(storedSamples(), 100);
}

// The page size is the four bytes at offset 8 of the log header, most significant first:
// 0x000003e8 is 1000, which is not a power of two. The last case leaves 10 bytes of a header that
// takes 32.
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
    // Declared outside the block so the limit is lifted before the result is checked and the
    // folders are listed.
    Result result;
    {
        // Half the store's size lets the copy begin and then fail partway, which is the state that
        // must be cleaned up.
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
    // The prefix with exactly six letters and digits after it, so it counts as an import's own
    // private folder.
    const QString leftover = folder + QStringLiteral("/.Ohmcrest.store-import-a1B2c3");
    ASSERT_TRUE(QDir().mkpath(leftover));
    writeFile(leftover + QStringLiteral("/Ohmcrest.store"), QByteArray(4096, 'x'));
    // "notours" has seven characters, one too many for a name the import makes, so this folder has
    // to survive.
    const QString other = folder + QStringLiteral("/.Ohmcrest.store-import-notours");
    ASSERT_TRUE(QDir().mkpath(other));

    EXPECT_EQ(run().storeMigrated, true);
    EXPECT_EQ(storeFolder(),
              (QStringList{QStringLiteral(".Ohmcrest.store-import-notours"), QStringLiteral("Ohmcrest.store")}));
}

namespace {

// A launch killed at one of the import's steps.
struct KillPoint {
    const char* name;
    // The step's name as the importer understands it; it is passed on the command line and
    // expected back in the output.
    const char* step;
    // Which arrival at the step is fatal. The store file and its log each report "fileCopied", so
    // 2 means after the log.
    int occurrence;
    // Whether the whole store is expected at its final path after the kill.
    bool storeInPlace;
};

void PrintTo(const KillPoint& c, std::ostream* os) { *os << c.name; }

class ImportKilled : public LegacyMigrationTest, public ::testing::WithParamInterface<KillPoint> {};

}  // namespace

// A kill leaves either no store, and the next launch imports again, or the
// whole store, which the next launch keeps; never part of one, and the
// next launch leaves no private copy behind.
TEST_P(ImportKilled, LeavesNoStoreOrTheWholeOneAndTheNextLaunchEndsTheImport)
{
    writeEarlierStore();
    writeEarlierPreferences({{QStringLiteral("refreshInterval"), 10.0}});
    const auto before = earlierContents();

    const QString step = QString::fromLatin1(GetParam().step);
    const Launch killed = launchImporter({QStringLiteral("--kill-at"), step, QString::number(GetParam().occurrence)});
    // The crash exit alone could also come from the time limit or another failure, so the output
    // must name the step as well.
    ASSERT_EQ(killed.status, QProcess::CrashExit) << killed.output.toStdString();
    ASSERT_TRUE(killed.output.contains(QStringLiteral("stopped at ") + step)) << killed.output.toStdString();

    EXPECT_FALSE(flagSet()) << "the import is not marked done before it ended";
    if (GetParam().storeInPlace) {
        // Counted without opening the store normally, so the checks below and the next launch find
        // the folder as the kill left it.
        EXPECT_EQ(samplesIn(storeURL()), 50);
    } else {
        // exists() follows links and says no for a dangling one, so a link is asked about
        // separately.
        EXPECT_FALSE(QFileInfo::exists(storeURL()) || QFileInfo(storeURL()).isSymLink());
    }
    for (const char* suffix : {"-wal", "-shm"})
        EXPECT_FALSE(QFileInfo::exists(storeURL() + QLatin1String(suffix))) << suffix;

    // This run happens in the test's own process and stands for the launch after the kill.
    const Result next = run();
    // When the store was already in place the next run keeps it and reports nothing migrated;
    // otherwise it imports from the start.
    EXPECT_EQ(next.storeMigrated, !GetParam().storeInPlace);
    EXPECT_TRUE(flagSet());
    EXPECT_EQ(current().object(QStringLiteral("refreshInterval")), QVariant(10.0));
    EXPECT_EQ(storeFolder(), QStringList{QStringLiteral("Ohmcrest.store")}) << "no private copy is left";
    EXPECT_EQ(earlierContents(), before);
    // 50 in every case: the log's deletion is part of the store whether the killed launch or the
    // next one put it in place.
    EXPECT_EQ(storedSamples(), 50);
}

// The store appears at "storePublished": the kills before it expect no store and the two from
// there on expect a whole one. The preferences come after the store, and the flag after both.
INSTANTIATE_TEST_SUITE_P(Table, ImportKilled,
                         ::testing::Values(KillPoint{"after the private folder is made", "privateFolderMade", 1, false},
                                           KillPoint{"after the store file is copied", "fileCopied", 1, false},
                                           KillPoint{"after its log is copied", "fileCopied", 2, false},
                                           KillPoint{"after the copy is checked", "copyChecked", 1, false},
                                           KillPoint{"after the store is put in place", "storePublished", 1, true},
                                           KillPoint{"before the import is marked done", "preferencesImported", 1,
                                                     true}),
                         CaseName());

// Once the copy is checked nothing more is written toward the store: a
// process killed at its first write past half the store's size (as a kill
// in the middle of a copy would) still leaves no store cut short.
TEST_F(LegacyMigrationTest, AKillWhileWritingAfterTheCheckLeavesNoTruncatedStore)
{
    writeEarlierStore();
    const Launch launch = launchImporter({QStringLiteral("--write-limit-after-check")});
    ASSERT_TRUE(launch.output.contains(QStringLiteral("write limit set"))) << launch.output.toStdString();

    // Checked before the exit status, so that a store cut short is reported as such and not merely
    // as a process that died.
    if (QFileInfo::exists(storeURL())) {
        EXPECT_EQ(samplesIn(storeURL()), 50);
    }
    // A normal exit means the limit was never reached after the check, so placing the store wrote
    // no second copy of its data.
    EXPECT_EQ(launch.status, QProcess::NormalExit);
    EXPECT_TRUE(launch.output.contains(QStringLiteral("imported true 0"))) << launch.output.toStdString();
    EXPECT_EQ(storeFolder(), QStringList{QStringLiteral("Ohmcrest.store")});
}

// A file system (or a sandbox) that cannot rename without replacing still
// gets the store in one step, through a hard link, and keeps one name for it.
TEST_F(LegacyMigrationTest, WhereARenameThatKeepsTheTargetIsRefusedTheStoreIsLinkedIntoPlace)
{
    writeEarlierStore();
    const Launch launch = launchImporter({QStringLiteral("--refuse-noreplace-rename")});
    // The importer exits with 77 when the system does not let it set up the refusal; the test is
    // then skipped rather than failed.
    if (launch.status == QProcess::NormalExit && launch.code == 77)
        GTEST_SKIP() << launch.output.toStdString();
    ASSERT_EQ(launch.status, QProcess::NormalExit) << launch.output.toStdString();
    EXPECT_TRUE(launch.output.contains(QStringLiteral("imported true 0"))) << launch.output.toStdString();
    EXPECT_EQ(storeFolder(), QStringList{QStringLiteral("Ohmcrest.store")});
    struct stat status {};
    // lstat looks at the entry itself, so a symbolic link at the path would not be mistaken for
    // the store.
    ASSERT_EQ(::lstat(QFile::encodeName(storeURL()).constData(), &status), 0);
    // Placing through a hard link gives the file two names for a moment; a count of 1 shows that
    // the private one was removed.
    EXPECT_EQ(status.st_nlink, 1u) << "the private name is gone";
    EXPECT_EQ(storedSamples(), 50);
}

// Whatever appears at the store's path while the import runs is kept: the
// checked copy is never put over it.
TEST_F(LegacyMigrationTest, SomethingThatAppearsAtTheStorePathMeanwhileIsNeverReplaced)
{
    struct Case {
        const char* name;
        std::function<void(const QString& path)> make;
        std::function<void(const QString& path)> check;
    };
    const QString target = dir.filePath(QStringLiteral("nowhere"));
    // The dangling link is the harder case, as a plain existence check follows it and finds
    // nothing there.
    const std::vector<Case> cases = {
        {"a file", [](const QString& path) { writeFile(path, "another store"); },
         [](const QString& path) { EXPECT_EQ(contents(path), QByteArray("another store")); }},
        {"a dangling link", [target](const QString& path) { ASSERT_TRUE(QFile::link(target, path)); },
         [target](const QString& path) {
             EXPECT_EQ(QFileInfo(path).symLinkTarget(), target);
             // The missing target also shows that nothing was written through the link.
             EXPECT_FALSE(QFileInfo::exists(target));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(dir.filePath(QStringLiteral("share"))).removeRecursively();
        QDir(legacyData()).removeRecursively();
        QFile::remove(preferencesPath());
        logs.lines.clear();
        writeEarlierStore();

        PreferenceStore defaults(preferencesPath());
        // Calls the import directly, because run() takes no step callback. The obstacle appears
        // after the copy has been checked, so a look at the path made earlier cannot have seen it;
        // the placing step itself has to refuse.
        const Result result = LegacyMigration::run(legacyData(), storeURL(), defaults, [&](LegacyMigration::Step step) {
            if (step == LegacyMigration::Step::copyChecked)
                c.make(storeURL());
        });
        // No preferences were written, and the store's own failure is the single fault expected
        // below.
        EXPECT_EQ(result, (Result{false, 0}));
        c.check(storeURL());
        EXPECT_EQ(storeFolder(), QStringList{QStringLiteral("Ohmcrest.store")}) << "no private copy is left";
        ASSERT_EQ(faults().size(), 1);
        EXPECT_TRUE(faults()[0].message.startsWith(QStringLiteral("Migración del almacén fallida: ")));
        EXPECT_TRUE(flagSet());
    }
}

namespace {

// What is found beside the store under a name like that of an import's
// private folder, and what of it the clean-up takes (paths below "share").
struct Planted {
    const char* name;
    std::function<void(const QString& storeFolder, const QString& elsewhere)> plant;
    // Written relative to "share", with a final "/" for a folder, exactly as tree() lists them.
    QStringList taken;
    bool needsRoot = false;
};

void PrintTo(const Planted& c, std::ostream* os) { *os << c.name; }

// The four names the clean-up may delete inside a private folder.
const QStringList importFiles = {QStringLiteral("Ohmcrest.store"), QStringLiteral("Ohmcrest.store-wal"),
                                 QStringLiteral("Ohmcrest.store-shm"), QStringLiteral("Ohmcrest.store-journal")};

// Files under the names an import writes, so a folder wrongly taken for a
// leftover shows by losing them.
void fillAsAnImport(const QString& folder)
{
    for (const QString& name : importFiles)
        writeFile(folder + QLatin1Char('/') + name, "planted");
}

std::function<void(const QString&, const QString&)> filledFolder(const char* name)
{
    // Captures the pointer and not the text, so `name` must be a string that lasts, such as the
    // literals in the table.
    return [name](const QString& storeFolder, const QString&) {
        fillAsAnImport(storeFolder + QLatin1Char('/') + QString::fromUtf8(name));
    };
}

// Lists the paths in the form tree() gives them, so they can be removed from its result one by
// one.
QStringList importFilesIn(const QString& folder)
{
    QStringList paths;
    for (const QString& name : importFiles)
        paths.append(QStringLiteral("Ohmcrest/") + folder + QLatin1Char('/') + name);
    return paths;
}

void handToNobody(const QString& path)
{
    // lchown changes the entry itself and not a link's target. Handing a file to another user
    // needs root, hence needsRoot in the table.
    ASSERT_EQ(::lchown(QFile::encodeName(path).constData(), 65534, 65534), 0) << path.toStdString();
}

class PlantedBesideTheStore : public LegacyMigrationTest, public ::testing::WithParamInterface<Planted> {
protected:
    // Every path below `root`, links not followed, marked "/" for a folder
    // and "@" for a link.
    static QStringList tree(const QString& root)
    {
        QStringList paths;
        QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QFileInfo info(it.next());
            QString path = QDir(root).relativeFilePath(info.filePath());
            // Asked first, because isDir() follows links and would mark a link to a folder as a
            // folder.
            if (info.isSymLink())
                path += QLatin1Char('@');
            else if (info.isDir())
                path += QLatin1Char('/');
            paths.append(path);
        }
        // QDirIterator promises no order, and the lists before and after have to compare equal.
        paths.sort();
        return paths;
    }
};

}  // namespace

TEST_P(PlantedBesideTheStore, TheCleanUpTakesOnlyWhatAnImportWrote)
{
    if (GetParam().needsRoot && ::geteuid() != 0)
        GTEST_SKIP() << "only root can hand a folder to another user";
    const QString share = dir.filePath(QStringLiteral("share"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storeURL()).absolutePath()));
    ASSERT_TRUE(QDir().mkpath(share + QStringLiteral("/elsewhere")));
    GetParam().plant(QFileInfo(storeURL()).absolutePath(), share + QStringLiteral("/elsewhere"));
    // Writing preferences also creates the earlier container, without which the import returns at
    // once. There is no earlier store, so the clean-up is shown to run even with nothing to copy.
    writeEarlierPreferences({{QStringLiteral("retentionDays"), 7}});
    const QStringList before = tree(share);
    // What should be left is everything planted minus the paths the case names as taken; comparing
    // whole trees also catches files lost elsewhere.
    QStringList expected = before;
    // A path misspelt in the table fails here instead of weakening the comparison.
    for (const QString& taken : GetParam().taken)
        ASSERT_TRUE(expected.removeOne(taken)) << taken.toStdString() << " was not planted";

    EXPECT_EQ(run(), (Result{false, 1}));
    EXPECT_EQ(tree(share), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlantedBesideTheStore,
    ::testing::Values(
        Planted{"prefix in another case", filledFolder(".ohmcrest.STORE-IMPORT-case01"), {}},
        Planted{"prefix all in capitals", filledFolder(".OHMCREST.STORE-IMPORT-XYZ123"), {}},
        Planted{"five characters after the prefix", filledFolder(".Ohmcrest.store-import-abc12"), {}},
        Planted{"seven characters after the prefix", filledFolder(".Ohmcrest.store-import-abc1234"), {}},
        Planted{"an underscore among the six", filledFolder(".Ohmcrest.store-import-ab_c12"), {}},
        Planted{"a non-ASCII letter among the six",
                filledFolder(".Ohmcrest.store-import-abcdÃ©"
                             "1"),
                {}},
        Planted{"without the leading dot", filledFolder("Ohmcrest.store-import-abc123"), {}},
        Planted{"a link under the exact name to a folder",
                [](const QString& storeFolder, const QString& elsewhere) {
                    // The target holds files under an import's names, so following the link would
                    // show as files missing from "elsewhere".
                    fillAsAnImport(elsewhere + QStringLiteral("/target"));
                    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/target"),
                                            storeFolder + QStringLiteral("/.Ohmcrest.store-import-Link01")));
                },
                {}},
        Planted{"a regular file under the exact name",
                [](const QString& storeFolder, const QString&) {
                    writeFile(storeFolder + QStringLiteral("/.Ohmcrest.store-import-File01"), "planted");
                },
                {}},
        Planted{"a folder of another user under the exact name",
                [](const QString& storeFolder, const QString&) {
                    const QString folder = storeFolder + QStringLiteral("/.Ohmcrest.store-import-Other1");
                    fillAsAnImport(folder);
                    // The files change hands together with their folder, so nothing in it belongs
                    // to the user who runs the import.
                    for (const QString& name : importFiles)
                        handToNobody(folder + QLatin1Char('/') + name);
                    handToNobody(folder);
                },
                {},
                true},
        Planted{"foreign files beside those of an import",
                [](const QString& storeFolder, const QString&) {
                    const QString folder = storeFolder + QStringLiteral("/.Ohmcrest.store-import-Mixed1");
                    fillAsAnImport(folder);
                    // The four import files are taken, but this file and the "kept" folder stay,
                    // and with them the private folder itself. The store name inside "kept" shows
                    // that the clean-up does not go down into subfolders.
                    writeFile(folder + QStringLiteral("/notes.txt"), "foreign");
                    writeFile(folder + QStringLiteral("/kept/Ohmcrest.store"), "foreign");
                },
                importFilesIn(QStringLiteral(".Ohmcrest.store-import-Mixed1"))},
        Planted{"a folder under the name of the copy",
                [](const QString& storeFolder, const QString&) {
                    // Ohmcrest.store is a folder here, not a copied file, so neither it nor the
                    // file inside it is removed.
                    writeFile(storeFolder + QStringLiteral("/.Ohmcrest.store-import-Deep01/Ohmcrest.store/inner"),
                              "foreign");
                },
                {}},
        Planted{"a link under the name of the copy",
                [](const QString& storeFolder, const QString& elsewhere) {
                    // Both the link and the file it points to are expected to stay, since an
                    // import puts plain files under these names.
                    writeFile(elsewhere + QStringLiteral("/precious.store"), "foreign");
                    const QString folder = storeFolder + QStringLiteral("/.Ohmcrest.store-import-Link02");
                    ASSERT_TRUE(QDir().mkpath(folder));
                    ASSERT_TRUE(QFile::link(elsewhere + QStringLiteral("/precious.store"),
                                            folder + QStringLiteral("/Ohmcrest.store")));
                },
                {}},
        Planted{"only files of an import", filledFolder(".Ohmcrest.store-import-a1B2c3"),
                importFilesIn(QStringLiteral(".Ohmcrest.store-import-a1B2c3"))
                    + QStringList{QStringLiteral("Ohmcrest/.Ohmcrest.store-import-a1B2c3/")}},
        Planted{"an empty private folder",
                [](const QString& storeFolder, const QString&) {
                    // A launch killed right after making its folder leaves it empty; the folder
                    // alone is then removed.
                    ASSERT_TRUE(QDir().mkpath(storeFolder + QStringLiteral("/.Ohmcrest.store-import-000000")));
                },
                {QStringLiteral("Ohmcrest/.Ohmcrest.store-import-000000/")}}),
    CaseName());

// A folder mounted under a leftover's name (here in a mount namespace of the
// importing process alone), another file system's or a bind mount of the
// store's own, is not the import's: nothing in it is taken.
class MountUnderALeftoversName : public LegacyMigrationTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MountUnderALeftoversName, IsNotEmptied)
{
    writeEarlierStore();
    const Launch launch = launchImporter(
        {QString::fromLatin1(GetParam()), QStringLiteral(".Ohmcrest.store-import-Mount1")});
    if (launch.status == QProcess::NormalExit && launch.code == 77)
        GTEST_SKIP() << launch.output.toStdString();
    ASSERT_EQ(launch.status, QProcess::NormalExit) << launch.output.toStdString();
    EXPECT_TRUE(launch.output.contains(QStringLiteral("imported true 0"))) << launch.output.toStdString();
    // Two of the remaining files bear names an import writes, so they were kept because of the
    // mount and not because of their names.
    EXPECT_TRUE(launch.output.contains(QStringLiteral("left: Ohmcrest.store Ohmcrest.store-wal foreign.txt")))
        << launch.output.toStdString();
}

// The parameters start with dashes, which test names may not contain, so each gets a name of its
// own.
INSTANTIATE_TEST_SUITE_P(Table, MountUnderALeftoversName, ::testing::Values("--mount-at", "--bind-at"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param) == "--mount-at" ? std::string("TmpfsMount")
                                                                            : std::string("BindMountOfTheSameDisk");
                         });

TEST_F(LegacyMigrationTest, APipeUnderACompanionNameIsNotOpened)
{
    writeEarlierStore(false);
    const QByteArray pipe = QFile::encodeName(earlierStore() + QStringLiteral("-wal"));
    ASSERT_EQ(::mkfifo(pipe.constData(), 0600), 0);
    // Should anything open the pipe to read, this writer lets it go on, so
    // the fault shows as a copy rather than as a test that never ends.
    std::thread writer([pipe] {
        // Opening a pipe for writing blocks until someone opens it for reading, so this thread
        // waits here for as long as the import leaves the pipe alone.
        const int fd = ::open(pipe.constData(), O_WRONLY | O_CLOEXEC);
        if (fd >= 0)
            ::close(fd);
    });

    const Result result = run();
    // Frees the writer when the import did not open the pipe. O_NONBLOCK lets this open return at
    // once even without a writer, and it has to come before join(), which would otherwise wait
    // forever.
    const int release = ::open(pipe.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    writer.join();
    ::close(release);

    // The pipe makes the whole store import fail instead of being skipped like a companion that is
    // missing.
    EXPECT_EQ(result, (Result{false, 0}));
    expectNoCopy();
    ASSERT_EQ(faults().size(), 1);
    EXPECT_TRUE(faults()[0].message.contains(QStringLiteral("-wal")));
}

TEST_F(LegacyMigrationTest, CopiesTakeTheProcessUmaskNotTheEarlierMode)
{
    writeEarlierStore();
    // The earlier files are made open to everyone, so a copy that kept their mode would differ
    // from the expected one.
    for (const char* suffix : {"", "-wal", "-shm"})
        ASSERT_EQ(::chmod(QFile::encodeName(earlierStore() + QLatin1String(suffix)).constData(), 0666), 0);
    // The mask applies to the whole process, so it is restored right after the run, before an
    // assertion can leave the test.
    const mode_t saved = ::umask(077);
    const Result result = run();
    ::umask(saved);

    ASSERT_EQ(result, (Result{true, 0}));
    struct stat status {};
    ASSERT_EQ(::stat(QFile::encodeName(storeURL()).constData(), &status), 0);
    // 0666 without the bits of the mask 077 leaves 0600.
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(LegacyMigrationTest, AStoreFolderThatCannotBeMadeIsAFault)
{
    writeEarlierStore();
    // The store's folder lies below "share", so a file of that name makes it impossible to create.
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
    // Having no earlier store is an ordinary situation, not a failure, so nothing is logged as a
    // fault.
    EXPECT_TRUE(faults().isEmpty());
}

TEST_F(LegacyMigrationTest, SkipsSystemKeysAndKeepsCurrentValues)
{
    // Four of these keys belong to the system and are left out. "nsLowercase" is imported, because
    // the prefixes are matched by case.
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
        // Set before the import, so the earlier 365 must not replace it. The block ends this
        // PreferenceStore before run() opens its own on the same file.
        ASSERT_TRUE(defaults.setValue(QStringLiteral("retentionDays"), 30));
    }
    // Two, for refreshInterval and nsLowercase: a key that already has a value is not counted.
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
    // Not even the flag is written, so a container that turns up later can still be imported.
    EXPECT_FALSE(QFile::exists(preferencesPath()));
    EXPECT_FALSE(flagSet());

    // A file where the container folder should be is no container either.
    writeFile(legacyData(), "not a folder");
    EXPECT_EQ(run(), (Result{false, 0}));
    EXPECT_FALSE(flagSet());
}

TEST_F(LegacyMigrationTest, MalformedOrHostilePreferencesImportNothing)
{
    // The first case gives its length because it starts with a zero byte, where a plain C string
    // would end. The import parses these in the test's own process, so a crash on the deep or
    // cyclic ones would end the whole run.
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
        // Removes the flag set by the previous case, which would keep this file from being read at
        // all.
        QFile::remove(preferencesPath());
        logs.lines.clear();
        writeFile(earlierPreferences(), bytes);
        EXPECT_EQ(run(), (Result{false, 0}));
        // Only the flag is there: the truncated file does not yield even the refreshInterval it
        // had begun. A file that cannot be read still ends the import for good.
        EXPECT_EQ(current().keys(), QStringList{QStringLiteral("legacyMigrationDone")});
        EXPECT_EQ(logs.lines.back().message, summary(false, 0));
    }
}

TEST(LegacyMigrationLocation, IsTheEarlierContainerUnderTheHomeFolder)
{
    // HOME is replaced before the call, so the expected path does not depend on who runs the test.
    const ScopedEnvironment home("HOME", "/home/someone");
    EXPECT_EQ(LegacyMigration::legacyDataLocation(), QStringLiteral("/home/someone/Library/Containers/")
                                                         + QString::fromLatin1(BuildConfig::legacyBundleIdentifier)
                                                         + QStringLiteral("/Data"));
}
