#include "Data/RetriedRead.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "StoreTestSupport.h"
#include "Support/FaultyStoreFiles.h"

#include <QCoreApplication>

// A read made directly of the store is made again while it failed, on its
// own type's news and on the retries the monitoring round asks for, and
// never once it succeeded.

namespace {

// A receiver as a screen is one: it counts the devices itself and, when
// told to, counts them again.
class DeviceCount {
public:
    explicit DeviceCount(StoreContext& context) : m_context(context) { read(); }

    void read()
    {
        ++reads;
        m_count.read([this] { return m_context.fetchCount<DeviceRecord>(); });
    }
    const StoreRead<qsizetype>& count() const { return m_count.last(); }

    int reads = 0;

private:
    StoreContext& m_context;
    RetriedRead<qsizetype> m_count{m_context, RecordType::device, [this] { read(); }};
};

// Lets queued announcements of the store arrive.
void settle()
{
    for (int pass = 0; pass < 20; ++pass)
        QCoreApplication::processEvents();
}

class RetriedReadTest : public ::testing::Test {
protected:
    RetriedReadTest()
    {
        context.insert(std::make_shared<DeviceRecord>(QStringLiteral("iPhone"), QString(), QString(),
                                                      DeviceCategory::other, std::nullopt));
        context.save();
    }

    QTemporaryDir folder;
    FaultyStoreFiles faults{folder.path()};
    std::unique_ptr<StoreContainer> container = StoreContainer::open(folder.filePath(QStringLiteral("Ohmcrest.store")));
    StoreContext& context = container->mainContext();
};

TEST_F(RetriedReadTest, ReadsAgainAtEachRetryWhileItFailsAndNotOnceItSucceeded)
{
    faults.refuseReadsOf("DeviceRecord");
    DeviceCount receiver(context);
    ASSERT_TRUE(receiver.count().failure.has_value());
    EXPECT_FALSE(receiver.count().value.has_value()) << "no count at all, not 0";
    settle();
    EXPECT_EQ(receiver.reads, 1) << "nothing asked for a retry yet";

    context.retryFailedReads();
    settle();
    EXPECT_EQ(receiver.reads, 2);
    EXPECT_TRUE(receiver.count().failure.has_value());

    faults.refuseReadsOf({});
    context.retryFailedReads();
    settle();
    EXPECT_EQ(receiver.reads, 3);
    EXPECT_EQ(receiver.count().value, 1);
    EXPECT_EQ(receiver.count().failure, std::nullopt);

    // The store now finds the devices readable, and rounds go on: the count
    // that succeeded stays as it was read.
    context.retryFailedReads();
    settle();
    EXPECT_EQ(receiver.reads, 3);
}

TEST_F(RetriedReadTest, ReadsAgainOnceWhenAReadOfItsTypeSucceedsElsewhere)
{
    faults.refuseReadsOf("DeviceRecord");
    DeviceCount receiver(context);
    ASSERT_TRUE(receiver.count().failure.has_value());

    faults.refuseReadsOf({});
    // The monitoring round reads the devices for its own use.
    context.fetch<DeviceRecord>();
    settle();
    EXPECT_EQ(receiver.reads, 2);
    EXPECT_EQ(receiver.count().value, 1);
}

TEST_F(RetriedReadTest, AReadOfAnotherTypeThatBecomesReadableDoesNotCallIt)
{
    faults.refuseReadsOf("DeviceRecord");
    DeviceCount receiver(context);
    ASSERT_TRUE(receiver.count().failure.has_value());

    // The chargers fail and then recover: the store announces them readable.
    faults.refuseReadsOf("ChargerRecord");
    EXPECT_THROW(context.fetch<ChargerRecord>(), StoreError);
    faults.refuseReadsOf({});
    context.fetch<ChargerRecord>();
    settle();
    EXPECT_EQ(receiver.reads, 1) << "the chargers' news is not the devices'";
    EXPECT_TRUE(receiver.count().failure.has_value());

    context.retryFailedReads();
    settle();
    EXPECT_EQ(receiver.reads, 2) << "its own retry still comes";
    EXPECT_EQ(receiver.count().value, 1);
}

}  // namespace
