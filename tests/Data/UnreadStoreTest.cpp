#include "Data/DeviceRecord.h"
#include "Data/LiveQuery.h"
#include "Domain/Models/DeviceKey.h"
#include "StoreTestSupport.h"
#include "Support/FaultyStoreFiles.h"

#include <QSignalSpy>
#include <QTest>

// A read the store refuses is kept as a failure, not taken for an empty
// result, and the store says when it can be read again.

namespace {

class UnreadStoreTest : public ::testing::Test {
protected:
    QString path() const { return folder.filePath(QStringLiteral("Ohmcrest.store")); }
    void addDevice(const QString& name)
    {
        context.insert(std::make_shared<DeviceRecord>(name, QString(), QString(), DeviceCategory::other, std::nullopt));
        context.save();
    }

    QTemporaryDir folder;
    FaultyStoreFiles faults{folder.path()};
    std::unique_ptr<StoreContainer> container = StoreContainer::open(path());
    StoreContext& context = container->mainContext();
};

TEST_F(UnreadStoreTest, ALiveQueryKeepsAFailedReadUntilTheStoreCanBeReadAgain)
{
    addDevice(QStringLiteral("iPhone"));
    LiveQuery<DeviceRecord> query(context, {});
    ASSERT_EQ(query.results().size(), 1);
    faults.failReads(true);
    // A change while the store cannot be read: the query goes stale all the same.
    context.insert(std::make_shared<DeviceRecord>(QStringLiteral("iPad"), QString(), QString(), DeviceCategory::other,
                                                  std::nullopt));

    EXPECT_TRUE(query.results().isEmpty());
    ASSERT_TRUE(query.failure().has_value());
    EXPECT_FALSE(query.failure()->isEmpty());
    EXPECT_EQ(query.count(), 0);
    EXPECT_TRUE(query.countFailure().has_value());

    QSignalSpy changed(&query, &LiveQuerySignals::resultsChanged);
    faults.failReads(false);
    // Whoever reads next, here the monitoring round, finds the store readable.
    EXPECT_EQ(context.fetchCount<DeviceRecord>(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 2000));
    EXPECT_EQ(query.results().size(), 2);
    EXPECT_EQ(query.failure(), std::nullopt);
    EXPECT_EQ(query.count(), 2);
    EXPECT_EQ(query.countFailure(), std::nullopt);
}

TEST_F(UnreadStoreTest, TheStoreSaysItIsReadableOnlyAfterAFailedRead)
{
    QSignalSpy readable(&context, &StoreContext::readable);
    context.fetch<DeviceRecord>();
    faults.failReads(true);
    EXPECT_THROW(context.fetch<DeviceRecord>(), StoreError);
    faults.failReads(false);
    context.fetch<DeviceRecord>();
    context.fetch<DeviceRecord>();

    EXPECT_EQ(readable.count(), 0) << "announced once the reader has its result";
    QCoreApplication::processEvents();
    EXPECT_EQ(readable.count(), 1);
}

TEST_F(UnreadStoreTest, AMakerPlaceholderStoredForThisComputerReadsAsNone)
{
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READWRITE);
        db.exec("INSERT INTO DeviceRecord (id, name, manufacturer, model, categoryRaw, sourceKey, notes, "
                "portsDescription, createdAt) VALUES ('9F1C2A84-6A2B-4C43-9A9F-3C1D2E4F5A6B', 'Portátil', '—', "
                "'Mac', 'computer', 'mac.internal', '', '', 0), ('1F1C2A84-6A2B-4C43-9A9F-3C1D2E4F5A6B', 'Regleta', "
                "'—', '', 'other', NULL, '', '', 0)");
    }
    const auto devices = context.fetch<DeviceRecord>();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0]->manufacturer(), QString());
    EXPECT_EQ(devices[1]->manufacturer(), QStringLiteral("—")) << "what the user typed stays";
}

}  // namespace
