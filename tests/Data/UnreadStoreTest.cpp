#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/LiveQuery.h"
#include "Data/PortAssignmentRecord.h"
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

TEST_F(UnreadStoreTest, ALiveQueryCarriesAFailedReadInItsAnswerUntilItsTypeIsReadAgain)
{
    addDevice(QStringLiteral("iPhone"));
    LiveQuery<DeviceRecord> query(context, {});
    ASSERT_EQ(query.results().value->size(), 1);
    faults.failReads(true);
    // A change while the store cannot be read: the query goes stale all the same.
    context.insert(std::make_shared<DeviceRecord>(QStringLiteral("iPad"), QString(), QString(), DeviceCategory::other,
                                                  std::nullopt));

    const auto failed = query.results();
    EXPECT_FALSE(failed.value.has_value()) << "no list at all, not an empty one";
    ASSERT_TRUE(failed.failure.has_value());
    EXPECT_FALSE(failed.failure->isEmpty());
    EXPECT_FALSE(query.count().value.has_value()) << "no count at all, not 0";
    EXPECT_TRUE(query.count().failure.has_value());

    QSignalSpy changed(&query, &LiveQuerySignals::resultsChanged);
    faults.failReads(false);
    // Whoever reads the devices next, here the monitoring round, finds them readable.
    EXPECT_EQ(context.fetchCount<DeviceRecord>(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return changed.count() > 0; }, 2000));
    EXPECT_EQ(query.results().value->size(), 2);
    EXPECT_EQ(query.results().failure, std::nullopt);
    EXPECT_EQ(query.count().value, 2);
    EXPECT_EQ(query.count().failure, std::nullopt);
}

TEST_F(UnreadStoreTest, TheStoreSaysATypeIsReadableOnlyAfterAFailedReadOfThatType)
{
    QSignalSpy readable(&context, &StoreContext::readable);
    context.fetch<DeviceRecord>();
    faults.failReads(true);
    EXPECT_THROW(context.fetch<DeviceRecord>(), StoreError);
    faults.failReads(false);
    context.fetch<ChargerRecord>();
    context.fetch<DeviceRecord>();
    context.fetch<DeviceRecord>();

    EXPECT_EQ(readable.count(), 0) << "announced once the reader has its result";
    QCoreApplication::processEvents();
    ASSERT_EQ(readable.count(), 1) << "the chargers never failed; the devices recovered once";
    EXPECT_EQ(readable.at(0).at(0).value<RecordType>(), RecordType::device);
}

// One table that cannot be read beside others that can: a query of it
// reads again on its own type's news and on a retry, never because a read
// of another table succeeded, which would read on without end.
TEST_F(UnreadStoreTest, AQueryOfAnUnreadableTableIsNotReadAgainByReadsOfOtherTables)
{
    addDevice(QStringLiteral("iPhone"));
    faults.refuseReadsOf("DeviceRecord");
    LiveQuery<DeviceRecord> devices(context, {});
    LiveQuery<ChargerRecord> chargers(context, {});
    QSignalSpy changed(&devices, &LiveQuerySignals::resultsChanged);
    ASSERT_TRUE(devices.results().failure.has_value());

    // What a screen does when told its results changed: read both again.
    int reads = 0;
    QObject::connect(&devices, &LiveQuerySignals::resultsChanged, [&] {
        ++reads;
        devices.results();
        chargers.results();
        context.fetch<PortAssignmentRecord>();
    });
    for (int pass = 0; pass < 50; ++pass) {
        chargers.results();
        context.fetch<PortAssignmentRecord>();
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(reads, 0);

    context.retryFailedReads();
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 1) << "a retry reads the failed query once";
    EXPECT_TRUE(devices.results().failure.has_value());
    for (int pass = 0; pass < 50; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(reads, 1);

    faults.refuseReadsOf({});
    context.retryFailedReads();
    QCoreApplication::processEvents();
    EXPECT_EQ(reads, 2);
    ASSERT_TRUE(devices.results().value.has_value());
    EXPECT_EQ(devices.results().value->size(), 1);
    for (int pass = 0; pass < 50; ++pass)
        QCoreApplication::processEvents();
    EXPECT_EQ(reads, 2) << "a query that reads again is not told again";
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
