/*
 * Checks a helper that makes SQLite's file access fail on demand for the stores in one folder.
 * While it lives it is SQLite's default file system, so connections opened in that time go through
 * it and feel its switches at any later moment. The tests follow one pattern: open a store, use it
 * normally, switch a fault on, check the StoreError, then switch it off and check that the same
 * objects work again. The rest cover stores outside the folder and what remains once the helper is
 * gone.
 */
#include "Support/FaultyStoreFiles.h"

#include "Data/BackgroundSampleLoader.h"
#include "Data/DeviceRecord.h"
#include "Data/HistoryRepository.h"
#include "Data/StoreError.h"
#include "Platform/FailureReason.h"
#include "StoreTestSupport.h"
#include "Support/CaseName.h"

#include <QTest>

#include <cerrno>
#include <functional>
#include <optional>

namespace {

const QString mac = QStringLiteral("mac.internal");
const QString phone = QStringLiteral("usb.phone");
// From 0 to 100,000 ms, wide enough for all samples stored in these tests.
const TimeRange everything{timestampFromMSecs(0), timestampFromMSecs(100'000)};

// The StoreError `action` throws; none when it returns.
std::optional<StoreError> storeErrorOf(const std::function<void()>& action)
{
    // Exceptions of other types pass through and fail the test, so an empty result really means
    // that the action returned.
    try {
        action();
    } catch (const StoreError& error) {
        return error;
    }
    return std::nullopt;
}

QList<qint64> times(const QList<PowerSample>& samples)
{
    QList<qint64> result;
    for (const auto& sample : samples)
        result.append(toMSecs(sample.timestamp));
    return result;
}

// Goes through the context, so records that are inserted but not yet saved are listed too.
QStringList deviceNames(StoreContext& context)
{
    QStringList names;
    for (const auto& device : context.fetch<DeviceRecord>())
        names.append(device->name());
    return names;
}

std::shared_ptr<DeviceRecord> device(const QString& name)
{
    return std::make_shared<DeviceRecord>(name, QString(), QString(), DeviceCategory::other, std::nullopt);
}

}  // namespace

// A store with one device and three samples, opened after the faults were
// put in place; the faults outlive the connections.
class FaultyStoreFilesTest : public StoreFileTest {
protected:
    void SetUp() override
    {
        m_container = open();
        context().insert(device(QStringLiteral("Batería")));
        HistoryRepository(context()).insert({makeSample(1000, mac), makeSample(2000, phone), makeSample(3000, mac)});
        context().save();
    }

    StoreContext& context() { return m_container->mainContext(); }

    // Declared before the container on purpose: it is in place when SetUp opens the store, and
    // since members are destroyed in reverse order, it is still there when the connection closes.
    FaultyStoreFiles m_faults{m_dir.path()};
    std::unique_ptr<StoreContainer> m_container;
};

TEST_F(FaultyStoreFilesTest, FailingReadsReachAWarmConnectionUntilCleared)
{
    ASSERT_EQ(deviceNames(context()), QStringList{QStringLiteral("Batería")});  // warms the cache

    // The page cache is filled by now, and a read served from memory would never touch the file.
    // The fault must show up all the same.
    m_faults.failReads(true);
    const auto fetchError = storeErrorOf([&] { context().fetch<DeviceRecord>(); });
    ASSERT_TRUE(fetchError.has_value());
    ASSERT_TRUE(fetchError->resultCode().has_value());
    // The low byte of an extended result code is the primary code. SQLITE_IOERR_READ, for
    // instance, is 266, and 266 & 0xff gives 10, which is SQLITE_IOERR.
    EXPECT_EQ(*fetchError->resultCode() & 0xff, SQLITE_IOERR) << *fetchError->resultCode();
    EXPECT_EQ(fetchError->text(), FailureReason::ofErrno(EIO));
    // Counting and the sample query are tried as well, since each runs a statement of its own.
    EXPECT_TRUE(storeErrorOf([&] { context().fetchCount<SampleRecord>(); }).has_value());
    EXPECT_TRUE(storeErrorOf([&] { HistoryRepository(context()).samples(everything, std::nullopt); }).has_value());

    // No reopening in between: the connection that failed has to recover by itself.
    m_faults.failReads(false);
    EXPECT_EQ(deviceNames(context()), QStringList{QStringLiteral("Batería")});
    EXPECT_EQ(context().fetchCount<SampleRecord>(), 3);
    EXPECT_EQ(times(HistoryRepository(context()).samples(everything, mac)), (QList<qint64>{1000, 3000}));
}

struct WriteFailureCase {
    const char* name;
    int resultCode;
    QString text;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const WriteFailureCase& c, std::ostream* os) { *os << c.name; }

class FaultyStoreFilesWriteTest : public FaultyStoreFilesTest,
                                  public ::testing::WithParamInterface<WriteFailureCase> {};

TEST_P(FaultyStoreFilesWriteTest, AFailingSaveKeepsTheFileAndItsChangesUntilCleared)
{
    const WriteFailureCase& failure = GetParam();
    // Switched on after SetUp, so the first device is already safely in the file and only the new
    // one is at stake.
    m_faults.failWrites(true, failure.resultCode);
    context().insert(device(QStringLiteral("Cargador")));
    const auto saveError = storeErrorOf([&] { context().save(); });
    ASSERT_TRUE(saveError.has_value());
    ASSERT_TRUE(saveError->resultCode().has_value());
    // Compared in full, without the mask, so the extended code must reach the error unchanged.
    EXPECT_EQ(*saveError->resultCode(), failure.resultCode);
    EXPECT_EQ(saveError->text(), failure.text);
    EXPECT_TRUE(context().hasChanges());
    // Reads are not failing here. The context lists the saved device together with the pending
    // one, while the file, checked next, still has one row.
    EXPECT_EQ(deviceNames(context()), (QStringList{QStringLiteral("Batería"), QStringLiteral("Cargador")}));
    EXPECT_EQ(countRows("DeviceRecord"), 1);

    m_faults.failWrites(false);
    // Nothing is inserted again: this saves the change that the failed attempt left pending.
    context().save();
    EXPECT_FALSE(context().hasChanges());
    EXPECT_EQ(countRows("DeviceRecord"), 2);
}

// SQLite records no errno for a failed commit, so an I/O error there is
// worded by SQLite's own text.
INSTANTIATE_TEST_SUITE_P(
    Codes, FaultyStoreFilesWriteTest,
    ::testing::Values(WriteFailureCase{"full disk", SQLITE_FULL, QStringLiteral("el disco está lleno")},
                      WriteFailureCase{"failing disk", SQLITE_IOERR_WRITE,
                                       QStringLiteral("error de lectura o escritura en el disco")}),
    CaseName());

TEST_F(FaultyStoreFilesTest, AReadOnlyConnectionBesideTheMainOneFailsToReadUntilCleared)
{
    // Opened as the background sample loader opens its reader.
    StoreContext reader(std::make_unique<SQLite::Database>(QFile::encodeName(storePath()).toStdString(),
                                                           SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX));
    // Shows that the reader works before the fault, so that the errors below can be put down to
    // the switch.
    ASSERT_EQ(reader.fetchCount<SampleRecord>(), 3);

    m_faults.failReads(true);
    EXPECT_TRUE(storeErrorOf([&] { reader.fetchCount<SampleRecord>(); }).has_value());
    EXPECT_TRUE(storeErrorOf([&] { HistoryRepository(reader).samples(everything, std::nullopt); }).has_value());

    m_faults.failReads(false);
    EXPECT_EQ(times(HistoryRepository(reader).samples(everything, std::nullopt)), (QList<qint64>{1000, 2000, 3000}));
}

TEST_F(FaultyStoreFilesTest, TheBackgroundLoaderReportsFailingReadsOnItsThreadAndLoadsOnceCleared)
{
    BackgroundSampleLoader loader(context());
    QList<QList<qint64>> loaded;
    QStringList failed;
    // With the loader as context the slots run on its thread, which is the test's, so the lists
    // are not shared with the worker. The any_cast must name the exact type that keepTimes
    // returns, or it throws.
    QObject::connect(&loader, &BackgroundSampleLoader::loaded, &loader,
                     [&](quint64, const std::any& result) { loaded.append(std::any_cast<QList<qint64>>(result)); });
    QObject::connect(&loader, &BackgroundSampleLoader::failed, &loader,
                     [&](quint64, const QString& message) { failed.append(message); });
    const BackgroundSampleLoader::Request request{everything, phone};
    const auto keepTimes = [](QList<PowerSample>&& samples) -> std::any { return times(samples); };

    // A load that succeeds comes first, so the fault then hits a loader already in use.
    loader.load(request, keepTimes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() == 1; }, 5000));

    m_faults.failReads(true);
    loader.load(request, keepTimes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return failed.size() == 1; }, 5000));
    // The failing request must not also be answered as loaded, not even with an empty list.
    EXPECT_EQ(loaded.size(), 1);

    m_faults.failReads(false);
    loader.load(request, keepTimes);
    ASSERT_TRUE(QTest::qWaitFor([&] { return loaded.size() == 2; }, 5000));
    EXPECT_EQ(loaded.at(1), QList<qint64>{2000});
}

TEST_F(FaultyStoreFilesTest, AStoreOutsideTheFolderReadsAndSavesAsUsual)
{
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    // Opened while the helper is the default file system, so this store passes through it too. Its
    // folder is what exempts it from the faults.
    auto other = StoreContainer::open(elsewhere.filePath(QStringLiteral("Ohmcrest.store")));
    other->mainContext().insert(device(QStringLiteral("Teclado")));

    m_faults.failReads(true);
    m_faults.failWrites(true, SQLITE_FULL);
    other->mainContext().save();
    EXPECT_EQ(deviceNames(other->mainContext()), QStringList{QStringLiteral("Teclado")});
    // The store inside the folder fails at the same time, which proves that the faults were on
    // while the other one saved and read.
    EXPECT_TRUE(storeErrorOf([&] { context().fetch<DeviceRecord>(); }).has_value());
}

TEST(FaultyStoreFilesLifetimeTest, IsTheDefaultFileSystemWhileItLivesOnly)
{
    QTemporaryDir dir;
    // Asked for a null name, SQLite returns its current default file system.
    sqlite3_vfs* const before = sqlite3_vfs_find(nullptr);
    {
        const FaultyStoreFiles faults(dir.path());
        EXPECT_NE(sqlite3_vfs_find(nullptr), before);
    }
    // The former default is back, the same pointer as before, not just some other file system.
    EXPECT_EQ(sqlite3_vfs_find(nullptr), before);
}

TEST(FaultyStoreFilesLifetimeTest, AConnectionOutlivingItKeepsWorkingWithoutFaults)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Ohmcrest.store"));
    std::unique_ptr<StoreContainer> container;
    {
        // Lives in the inner block while the container is declared outside, so the connection was
        // opened through a helper that ends before it.
        FaultyStoreFiles faults(dir.path());
        container = StoreContainer::open(path);
        // Both faults are still on when the block ends. They have to end with the helper, or the
        // insert and save below would fail.
        faults.failReads(true);
        faults.failWrites(true);
    }
    container->mainContext().insert(device(QStringLiteral("Ratón")));
    container->mainContext().save();
    EXPECT_EQ(deviceNames(container->mainContext()), QStringList{QStringLiteral("Ratón")});
}
