/*
 * Drives SampleRecorder and AlertDispatcher over a store file on disk while writes to it fail,
 * either through FaultyStoreFiles with a full-disk error or through refuseWrites for one kind of
 * statement on one table. Results are read from the objects' own state and from the file, over a
 * separate connection. Where a test lifts the fault, one more tick or dispatch follows before the
 * held records are expected in the file.
 */
#include "Core/AlertDispatcher.h"
#include "Core/SampleRecorder.h"

#include "Core/MonitoringTestSupport.h"
#include "Data/SamplePredicate.h"
#include "Support/FaultyStoreFiles.h"
#include "Support/RefusedWrites.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QSignalSpy>

using namespace MonitoringTest;

// The monitoring core's own saves while the store refuses them: what is due
// for the store waits in memory, bounded, is saved once the store takes it,
// and a refusal tied to one table holds back nothing else.

namespace {

class RecordingOutageTest : public ::testing::Test {
protected:
    QString path() const { return folder.filePath(QStringLiteral("Ohmcrest.store")); }

    // One tick of the recorder, 30 s after the last, over `devices` live meters.
    void tick(int devices = 1, const SampleRecorder::DeviceList& registered = std::nullopt)
    {
        // 30 s is past the store throttle for a 5 s interval, so every device is due for the store
        // again at each tick. With a step under 29.5 s the row counts in the tests would no longer
        // follow the number of ticks.
        clock.advance(30);
        QList<DeviceReading> fresh;
        for (int i = 0; i < devices; ++i) {
            const QString key = QStringLiteral("usb.%1").arg(i);
            fresh.append(reading(QStringLiteral("usb.devices"), key, key, 5.0 + i, std::nullopt, clock.now()));
        }
        recorder.record(fresh, clock.now(), 5, registered);
    }
    qint64 storedRows(const char* table) const
    {
        // A connection of its own sees only what is committed to the file, not what the recorder
        // or the context still holds. A table name cannot be bound as a parameter, so it is joined
        // into the SQL; callers pass literals.
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet(std::string("SELECT count(*) FROM ") + table).getInt64();
    }
    std::vector<qint64> storedTimes() const
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT timestamp FROM SampleRecord ORDER BY timestamp");
        std::vector<qint64> times;
        while (query.executeStep())
            times.push_back(query.getColumn(0).getInt64());
        return times;
    }

    // Built in this order and destroyed in reverse: the folder exists before anything takes a path
    // in it, and the container is gone before the folder is removed.
    QTemporaryDir folder;
    FaultyStoreFiles faults{folder.path()};
    std::unique_ptr<StoreContainer> container = StoreContainer::open(path());
    StoreContext& context = container->mainContext();
    ManualClock clock;
    // The last argument is the limit on samples held in memory during an outage.
    SampleRecorder recorder{context, clock, nullptr, 5};
};

TEST_F(RecordingOutageTest, SamplesRefusedByAFullDiskAreStoredOnceTheStoreTakesThemAgain)
{
    QSignalSpy failureChanged(&recorder, &SampleRecorder::saveFailureChanged);
    faults.failWrites(true, SQLITE_FULL);
    for (int i = 0; i < 3; ++i)
        tick();

    EXPECT_EQ(storedRows("SampleRecord"), 0);
    EXPECT_EQ(recorder.saveFailure(), QStringLiteral("el disco está lleno"));
    EXPECT_EQ(failureChanged.count(), 1) << "said once, not at every tick";
    EXPECT_EQ(recorder.heldSampleCount(), 3);
    EXPECT_FALSE(context.hasChanges()) << "held by the recorder, not left in the context";

    faults.failWrites(false);
    tick();

    // Three held samples and the one of this tick.
    EXPECT_EQ(storedRows("SampleRecord"), 4);
    EXPECT_EQ(recorder.saveFailure(), std::nullopt);
    // The second signal tells that the failure has ended.
    EXPECT_EQ(failureChanged.count(), 2);
    EXPECT_EQ(recorder.heldSampleCount(), 0);
    EXPECT_FALSE(context.hasChanges());
}

TEST_F(RecordingOutageTest, ALongOutageKeepsTheNewestSamplesAndCountsTheOthersInTheLog)
{
    LogCapture log;
    faults.failWrites(true, SQLITE_FULL);
    for (int i = 0; i < 4; ++i)
        tick(2);  // eight samples against a limit of five
    EXPECT_EQ(recorder.heldSampleCount(), 5);

    faults.failWrites(false);
    tick(2);  // the limit holds for the samples of this tick too

    // Five ticks made ten samples. Three were dropped during the outage (eight against five) and
    // two more when the fifth tick's pair joined the five held. What remains is one sample of the
    // third tick and both of the fourth and fifth, and a single log line counts all five losses.
    const std::vector<qint64> times = storedTimes();
    ASSERT_EQ(times.size(), 5u);
    const qint64 thirdTick = toMSecs(clock.now()) - 2 * 30'000;
    EXPECT_EQ(times.front(), thirdTick) << "the newest five: from the third tick's second sample on";
    EXPECT_EQ(times.back(), toMSecs(clock.now()));
    EXPECT_EQ(log.count(QStringLiteral("persistence"), QStringLiteral("Historial sin guardar: 5 muestras descartadas")),
              1);
}

TEST_F(RecordingOutageTest, ARefusedLastSeenTimeHoldsBackNoSample)
{
    auto device = std::make_shared<DeviceRecord>(QStringLiteral("iPhone"), QString(), QString(),
                                                 DeviceCategory::smartphone, QStringLiteral("usb.0"), clock);
    context.insert(device);
    context.save();
    // Only UPDATE on this table is refused, so the INSERT of a sample in the same tick can still
    // go through.
    refuseWrites(path(), "DeviceRecord", "UPDATE");

    // The device's source key, usb.0, is the key tick() gives its first meter; that match is what
    // makes the recorder want to write a last-seen time.
    for (int i = 0; i < 4; ++i)
        tick(1, QList{device});

    EXPECT_EQ(storedRows("SampleRecord"), 4);
    EXPECT_EQ(recorder.saveFailure(), std::nullopt) << "the history is being saved";
    EXPECT_EQ(device->lastSeenAt(), std::nullopt) << "the refused time is undone";
    EXPECT_FALSE(context.hasChanges());
}

TEST_F(RecordingOutageTest, ARefusedHandEnteredLevelIsUndoneAndSaid)
{
    auto bank = std::make_shared<DeviceRecord>(QStringLiteral("Power bank"), QString(), QString(),
                                               DeviceCategory::powerBank, std::nullopt, clock);
    context.insert(bank);
    context.save();
    // The device is already stored at this point, so what the full disk refuses is the level
    // alone.
    faults.failWrites(true, SQLITE_FULL);

    const auto failure = recorder.recordManualLevel(*bank, 40.0);

    EXPECT_EQ(failure, QStringLiteral("el disco está lleno"));
    // Level and time both go back to unset, their state before the call, so a later save cannot
    // bring in a change that was reported as failed.
    EXPECT_EQ(bank->manualBatteryLevel(), std::nullopt);
    EXPECT_EQ(bank->manualUpdatedAt(), std::nullopt);
    EXPECT_FALSE(context.hasChanges());
}

TEST_F(RecordingOutageTest, AlertsRefusedByTheStoreAreStoredWithTheNextOnes)
{
    PreferenceStore prefs(folder.filePath(QStringLiteral("prefs.plist")));
    AppSettings settings(prefs);
    settings.setNotificationsEnabled(false);
    NotificationService notifications(std::make_unique<FakeCenter>());
    AlertDispatcher dispatcher(context, settings, notifications);
    // The clock moves before the reading is made, so reading and dispatch carry the same time, one
    // minute after the last.
    const auto dispatchLevel = [&](double level) {
        clock.advance(60);
        QHash<QString, DeviceReading> readings;
        readings.insert(QStringLiteral("usb.0"), reading(QStringLiteral("usb.devices"), QStringLiteral("usb.0"),
                                                         QStringLiteral("iPhone"), std::nullopt, level, clock.now()));
        return finishes(dispatcher.dispatch(clock.now(), readings, QList<std::shared_ptr<DeviceRecord>>{}));
    };
    // A level of 50 raises no alert: the table is still empty after the next dispatch.
    ASSERT_TRUE(dispatchLevel(50));
    refuseWrites(path(), "AlertEventRecord", "INSERT");

    ASSERT_TRUE(dispatchLevel(10));  // low battery
    EXPECT_EQ(storedRows("AlertEventRecord"), 0);
    EXPECT_FALSE(context.hasChanges());

    // The trigger is dropped by name, made of the operation and the table given to refuseWrites
    // above; the names have to stay in step.
    SQLite::Database(path().toStdString(), SQLite::OPEN_READWRITE).exec("DROP TRIGGER refuse_INSERT_AlertEventRecord");
    // The level is still 10, so this dispatch only gives the held alert its chance to be saved.
    ASSERT_TRUE(dispatchLevel(10));
    EXPECT_EQ(storedRows("AlertEventRecord"), 1) << "the held alert, and no new one";
}

}  // namespace
