/*
 * Checks that wiping the history clears samples, alerts and the monitor's last hour together, or
 * leaves them in place when the store refuses. The record helper first fills a store through a
 * monitor tick and direct inserts, then saves; the wipe runs on that store and the same service.
 * The success case uses the fixture's own store, the refusal case a store file whose deletes can
 * be made to fail.
 */
#include "Core/HistoryCommands.h"

#include "Core/CommandTestSupport.h"
#include "Core/MonitoringTestSupport.h"
#include "Data/ChargerRecord.h"
#include "Data/HistoryRepository.h"

#include <gtest/gtest.h>

using namespace MonitoringTest;

namespace {

class HistoryCommandsTest : public MonitoringFixture {
protected:
    // Samples in the store and the monitor's last hour, an alert, a device and a charger.
    void record(StoreContext& target)
    {
        mac->setReadings({reading("mac.internal", "mac.key", "Mac", 30.0, 80.0, clock.now())});
        tick();
        // A failed ASSERT ends just this helper, not the calling test, so the test goes on with
        // its own checks.
        ASSERT_FALSE(service->recentSamples().isEmpty());
        target.insert(std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683")));
        target.insert(std::make_shared<DeviceRecord>(QStringLiteral("iPhone"), QString(), QString(),
                                                     DeviceCategory::smartphone, std::nullopt));
        target.insert(std::make_shared<AlertEventRecord>(AlertTrigger{AlertKind::highPower, QStringLiteral("mac.key"),
                                                                      QStringLiteral("Mac"), QStringLiteral("Mac"),
                                                                      clock.now()}));
        // The monitor writes to its own store; another one gets the same samples.
        if (&target != &context)
            HistoryRepository(target).insert(service->recentSamples());
        target.save();
    }
};

TEST_F(HistoryCommandsTest, WipingRemovesSamplesAndAlertsKeepsDevicesAndChargersAndEmptiesTheLastHour)
{
    record(context);
    ASSERT_GT(context.fetchCount<SampleRecord>(), 0);
    // Counted rather than written as a number, because the tick in record may register a device
    // besides the one inserted there.
    const qsizetype devices = context.fetchCount<DeviceRecord>();

    EXPECT_TRUE(HistoryCommands::wipe(context, *service).succeeded());

    EXPECT_EQ(context.fetchCount<SampleRecord>(), 0);
    EXPECT_EQ(context.fetchCount<AlertEventRecord>(), 0);
    EXPECT_EQ(context.fetchCount<DeviceRecord>(), devices);
    EXPECT_EQ(context.fetchCount<ChargerRecord>(), 1);
    EXPECT_TRUE(service->recentSamples().isEmpty());
    EXPECT_FALSE(context.hasChanges());
}

TEST_F(HistoryCommandsTest, ARefusedWipeIsReportedAndLoggedAndTheFileKeepsItsSamples)
{
    CommandTest::StoreFile store;
    record(store.context());
    store.refuse("SampleRecord", "DELETE");
    // The capture starts after the seeding, so the lines it holds come from the wipe.
    LogCapture log;

    const SaveResult result = HistoryCommands::wipe(store.context(), *service);

    CommandTest::expectRefused(result, log, store.context());
    EXPECT_FALSE(service->recentSamples().isEmpty()) << "the last hour of a history that is kept";
    // A second, read-only connection counts what the file holds, whatever the context believes.
    // The alert is still there too, so a refused sample delete undoes the wipe as a whole.
    SQLite::Database db(store.path().toStdString(), SQLite::OPEN_READONLY);
    EXPECT_GT(db.execAndGet("SELECT COUNT(*) FROM SampleRecord").getInt(), 0);
    EXPECT_EQ(db.execAndGet("SELECT COUNT(*) FROM AlertEventRecord").getInt(), 1);
}

}  // namespace
