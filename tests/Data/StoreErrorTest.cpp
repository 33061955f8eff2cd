#include "Data/StoreError.h"

#include "Data/AlertEventRecord.h"
#include "Data/HistoryRepository.h"
#include "StoreTestSupport.h"
#include "Support/FaultyStoreFiles.h"
#include "Support/SavedSamples.h"
#include "Support/StoreDamage.h"
#include "Support/WriteLimits.h"

#include <QSignalSpy>
#include <QTest>

#include <sqlite3.h>

#include <cerrno>
#include <functional>

namespace {

class StoreErrorTest : public StoreFileTest {
protected:
    // The error SQLite raises on opening `file` to read, as the history's reader opens it.
    static StoreError openingError(const QString& file)
    {
        try {
            SQLite::Database db(QFile::encodeName(file).toStdString(), SQLite::OPEN_READONLY);
        } catch (const SQLite::Exception& error) {
            return StoreError::opening(error, file);
        }
        return StoreError(QStringLiteral("<opened>"));
    }
};

}  // namespace

TEST_F(StoreErrorTest, AReadOfADamagedStoreCarriesItsCodeAndNamesTheDamage)
{
    {
        auto container = open();
        saveSamples(container->mainContext(), {makeSample(1000, QStringLiteral("mac.internal"))});
    }
    ASSERT_TRUE(damagePagesAfterTheFirst(storePath()));
    StoreContext context(
        std::make_unique<SQLite::Database>(QFile::encodeName(storePath()).toStdString(), SQLite::OPEN_READONLY));
    try {
        HistoryRepository(context).samples({timestampFromMSecs(0), timestampFromMSecs(10'000)}, std::nullopt);
        FAIL() << "the damaged store was read";
    } catch (const StoreError& error) {
        ASSERT_TRUE(error.resultCode().has_value());
        const int primary = *error.resultCode() & 0xff;
        EXPECT_TRUE(primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB) << *error.resultCode();
        EXPECT_EQ(error.text().toStdString(), "el almacén de datos está dañado");
    }
}

TEST_F(StoreErrorTest, AStoreThatCannotBeOpenedIsExplainedByTheFileSystem)
{
    const StoreError missing = openingError(path(QStringLiteral("gone/Ohmcrest.store")));
    ASSERT_TRUE(missing.resultCode().has_value());
    EXPECT_EQ(*missing.resultCode() & 0xff, SQLITE_CANTOPEN);
    EXPECT_EQ(missing.text().toStdString(), "la carpeta o el archivo no existe");

    ASSERT_TRUE(QDir().mkpath(path(QStringLiteral("folder.store"))));
    EXPECT_EQ(openingError(path(QStringLiteral("folder.store"))).text().toStdString(), "es una carpeta, no un archivo");
}

// A store that says it is ours, of this version, yet lacks a table lost it
// since: it is incomplete or damaged, not of some unknown kind.
TEST_F(StoreErrorTest, AStoreOfOursMissingATableIsRefusedAtStartAsIncompleteOrDamaged)
{
    open().reset();
    rawConnection().exec("DROP TABLE AlertEventRecord");
    try {
        open();
        FAIL() << "a store without its alert log opened";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.text().toStdString(), "El almacén está incompleto o dañado (AlertEventRecord).");
    }
}

// Opening a new store on a disk that refuses its first writes: the cause is
// the errno of the write that failed, never the plain disk error SQLite's
// own code gives.
TEST_F(StoreErrorTest, AFullDiskAtStartIsNamedFromTheFailedWrite)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storePath()).absolutePath()));
    FaultyStoreFiles faults(QFileInfo(storePath()).absolutePath());
    faults.failWrites(true, SQLITE_IOERR_FSYNC, ENOSPC);
    try {
        open();
        FAIL() << "the store opened on a full disk";
    } catch (const StoreError& error) {
        ASSERT_TRUE(error.resultCode().has_value());
        EXPECT_EQ(*error.resultCode() & 0xff, SQLITE_IOERR);
        EXPECT_EQ(error.text().toStdString(), "el disco está lleno");
        EXPECT_FALSE(error.meansDamage());
    }
}

// The system's own refusal, through SQLite's own file system: past a
// file-size limit the kernel answers EFBIG.
TEST_F(StoreErrorTest, AFileSizeLimitAtStartIsNamedFromTheFailedWrite)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storePath()).absolutePath()));
    const FileSizeLimit limit(8 * 1024);
    ASSERT_TRUE(limit.applied());
    try {
        open();
        FAIL() << "the store opened past the file-size limit";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.text().toStdString(), "el archivo supera el tamaño máximo permitido")
            << error.resultCode().value_or(-5);
    }
}

// An existing store needs no new page to open, only its shared-memory index
// laid out anew: that write is what a full disk (here a file-size limit)
// refuses first.
TEST_F(StoreErrorTest, AnExistingStoreWhoseIndexCannotGrowAtStartIsNamedFromThatWrite)
{
    open().reset();
    ASSERT_FALSE(QFileInfo::exists(storePath() + QStringLiteral("-shm")));
    ASSERT_GT(QFileInfo(storePath()).size(), 16 * 1024);
    const FileSizeLimit limit(16 * 1024);
    ASSERT_TRUE(limit.applied());
    try {
        open();
        FAIL() << "the store opened with no room for its index";
    } catch (const StoreError& error) {
        EXPECT_EQ(error.text().toStdString(), "el archivo supera el tamaño máximo permitido")
            << error.resultCode().value_or(-1);
    }
}

class StoreDamageAfterStart : public OpenStoreFileTest {
protected:
    void SetUp() override
    {
        OpenStoreFileTest::SetUp();
        QList<PowerSample> samples;
        for (int i = 0; i < 200; ++i)
            samples.append(makeSample(1000 + i, QStringLiteral("mac.internal")));
        saveSamples(context(), samples);
    }

    // The text of the StoreError `action` throws; empty when it throws none.
    static QString failureOf(const std::function<void()>& action)
    {
        try {
            action();
        } catch (const StoreError& error) {
            return error.text();
        }
        return {};
    }

    const TimeRange everything{timestampFromMSecs(0), timestampFromMSecs(1'000'000)};
};

TEST_F(StoreDamageAfterStart, APageFoundDamagedByAReadIsNotedOnceOnTheContext)
{
    QSignalSpy found(&context(), &StoreContext::damageFound);
    ASSERT_TRUE(damagePagesAfterTheFirst(storePath()));

    const QString reason = failureOf([&] { HistoryRepository(context()).samples(everything, std::nullopt); });
    EXPECT_EQ(reason.toStdString(), "el almacén de datos está dañado");
    EXPECT_EQ(context().damage(), reason);
    EXPECT_EQ(found.count(), 0) << "announced once the read is over, not inside it";
    ASSERT_TRUE(QTest::qWaitFor([&] { return found.count() == 1; }, 5000));

    EXPECT_FALSE(failureOf([&] { context().fetchCount<SampleRecord>(); }).isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(found.count(), 1);
}

TEST_F(StoreDamageAfterStart, ATableLostAfterStartIsNotedAsIncompleteOrDamaged)
{
    rawConnection().exec("DROP TABLE AlertEventRecord");

    EXPECT_EQ(failureOf([&] { context().fetch<AlertEventRecord>(); }).toStdString(),
              "el almacén de datos está incompleto o dañado");
    EXPECT_EQ(context().damage(), QStringLiteral("el almacén de datos está incompleto o dañado"));
}

TEST_F(StoreDamageAfterStart, AColumnLostAfterStartIsNotedWhenASaveNeedsIt)
{
    rawConnection().exec("ALTER TABLE SampleRecord DROP COLUMN temperature");

    HistoryRepository repository(context());
    repository.insert({makeSample(5000, QStringLiteral("mac.internal"))});
    EXPECT_EQ(failureOf([&] { context().save(); }).toStdString(), "el almacén de datos está incompleto o dañado");
    EXPECT_EQ(context().damage(), QStringLiteral("el almacén de datos está incompleto o dañado"));
}

// A disk that fails for a while, or is full, leaves the store as it was.
TEST_F(StoreDamageAfterStart, FailingReadsAndAFullDiskAreNoDamage)
{
    m_container.reset();
    FaultyStoreFiles faults(QFileInfo(storePath()).absolutePath());
    m_container = open();

    faults.failReads(true);
    EXPECT_FALSE(failureOf([&] { context().fetchCount<SampleRecord>(); }).isEmpty());
    faults.failReads(false);
    faults.failWrites(true, SQLITE_FULL);
    HistoryRepository(context()).insert({makeSample(5000, QStringLiteral("mac.internal"))});
    EXPECT_EQ(failureOf([&] { context().save(); }).toStdString(), "el disco está lleno");
    QCoreApplication::processEvents();
    EXPECT_EQ(context().damage(), std::nullopt);
}
