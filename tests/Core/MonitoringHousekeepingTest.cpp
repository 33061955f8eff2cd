/*
 * Checks two upkeep duties around the store: what a failed save leaves behind, and that the
 * running loop purges old samples. Most saves are made to fail by a trigger put into the store's
 * file through a second connection, so the context under test meets a real refusal from SQLite. A
 * failure must give one log line and leave no pending change; changeAndSave also hands its caller
 * a reason to show. The purge test drives the service's own loop with hand-moved timers and waits
 * for each pass to land.
 */
#include "Core/MonitoringService.h"

#include "Core/MonitoringTestSupport.h"
#include "Core/SaveChanges.h"
#include "Data/ChargerRecord.h"
#include "Domain/Models/DeviceKey.h"
#include "Support/SavedSamples.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <stdexcept>

using namespace MonitoringTest;
using namespace std::chrono_literals;

namespace {

const QString macKey = DeviceKey::macInternal;

class MonitoringHousekeepingTest : public MonitoringFixture {
protected:
    static void storeSample(StoreContext& store, Timestamp time, const QString& key)
    {
        PowerSample sample;
        sample.timestamp = time;
        sample.deviceKey = key;
        sample.deviceName = key;
        sample.batteryLevel = 50;
        sample.batteryLevelSource = DataSource::measured;
        saveSamples(store, {sample});
    }
    qsizetype samplesOf(const QString& key)
    {
        SamplePredicate predicate;
        predicate.deviceKey = key;
        return context.fetchCount<SampleRecord>(predicate);
    }
    // Looks at the end of the category and the start of the message, so the reason after the
    // prefix may differ from failure to failure.
    static qsizetype failedSaves(const LogCapture& log)
    {
        return std::count_if(log.lines.begin(), log.lines.end(), [](const LogLine& line) {
            return line.category.endsWith(QLatin1String("persistence"))
                   && line.message.startsWith(QLatin1String("Error al guardar: "));
        });
    }
};

// MARK: Failed saves

// Makes every insert into `table` fail from now on, behind the open context's back.
void refuseInserts(const QString& storePath, const char* table)
{
    // This connection closes when the function returns, but the trigger stays in the file and so
    // applies to the context that is already open. RAISE(ABORT) undoes the failing statement and
    // reports the text as its error.
    SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READWRITE);
    db.exec(std::string("CREATE TRIGGER refuse_") + table + " BEFORE INSERT ON " + table
            + " BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");
}

TEST_F(MonitoringHousekeepingTest, EveryFailedSaveIsLoggedAndLeavesNothingPending)
{
    struct Case {
        const char* table;
        // Returns void because the ASSERT macros inside the lambdas need it. A failed one leaves
        // the lambda, and the loop's checks still run.
        std::function<void(MonitoringService&, StoreContext&)> act;
    };
    const Case cases[] = {
        {"DeviceRecord",
         [this](MonitoringService& monitor, StoreContext&) {
             // Nothing worth a sample: the registration is the only save.
             mac->setReadings({reading("mac.battery", macKey, "Portátil")});
             ASSERT_TRUE(finishes(monitor.tick()));
         }},
        {"SampleRecord",
         [this](MonitoringService& monitor, StoreContext&) {
             settings.setHasCompletedSetup(true);
             mac->setReadings({reading("usb.devices", "usb.A", "iPhone", 5.0)});
             ASSERT_TRUE(finishes(monitor.tick()));
         }},
        {"AlertEventRecord",
         [this](MonitoringService& monitor, StoreContext&) {
             settings.setHasCompletedSetup(true);
             settings.setNotificationsEnabled(false);
             // The 50 % sample is stored without trouble, since this case refuses alert rows
             // alone; the one failure expected is the alert of the second tick.
             mac->setReadings({reading("usb.devices", "usb.A", "iPhone", std::nullopt, 50.0)});
             ASSERT_TRUE(finishes(monitor.tick()));
             // Falling to 10 % raises an alert; the sample is held back by the throttle.
             mac->setReadings({reading("usb.devices", "usb.A", "iPhone", std::nullopt, 10.0)});
             clock.advance(15);
             ASSERT_TRUE(finishes(monitor.tick()));
         }},
        {"SampleRecord",  // a hand-entered level
         [this](MonitoringService& monitor, StoreContext& store) {
             auto record = std::make_shared<DeviceRecord>(QStringLiteral("Power bank"), QString(), QString(),
                                                          DeviceCategory::powerBank, std::nullopt, clock);
             // Saved first, which a trigger on SampleRecord allows, so what gets refused is the
             // level's sample.
             store.insert(record);
             store.save();
             monitor.recordManualLevel(*record, 40.0);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        // A trigger stays in its file and two cases refuse the same table, so each case gets a
        // folder of its own. Declared before store and monitor, the folder is removed after both
        // are gone.
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Ohmcrest.store"));
        auto store = StoreContainer::open(path);
        // The cases share one settings object, so each starts from these values whatever the one
        // before changed; the alert case, for one, leaves notifications off.
        settings.setHasCompletedSetup(false);
        settings.setNotificationsEnabled(true);
        MonitoringService monitor(store->mainContext(), settings, notifications, MonitoringService::Providers{mac},
                                  manual, clock, timers);
        // Must follow the open: the file is new, and a trigger can be created only on a table that
        // exists.
        refuseInserts(path, c.table);
        // Started last, so nothing logged while opening the store or building the monitor is
        // counted.
        LogCapture log;
        c.act(monitor, store->mainContext());
        EXPECT_EQ(failedSaves(log), 1);
        EXPECT_FALSE(store->mainContext().hasChanges()) << "a refused change waits for no one else's save";
    }
}

TEST_F(MonitoringHousekeepingTest, AFailedSaveGivesItsReasonForTheUserAndUndoesTheChange)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("Ohmcrest.store"));
    auto store = StoreContainer::open(path);
    refuseInserts(path, "ChargerRecord");
    const auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    LogCapture log;

    const SaveResult result = changeAndSave(store->mainContext(), [&] { store->mainContext().insert(charger); });

    EXPECT_FALSE(result.succeeded());
    ASSERT_TRUE(result.failure.has_value());
    EXPECT_TRUE(result.failure->contains(QStringLiteral("el almacén de datos rechazó el cambio")))
        << result.failure->toStdString();
    EXPECT_EQ(result.message(), QStringLiteral("No se pudo guardar: ") + *result.failure);
    EXPECT_EQ(failedSaves(log), 1);
    EXPECT_FALSE(store->mainContext().hasChanges());
    // The test's own pointer keeps the record alive, so it can be seen that the undo has detached
    // it from the context.
    EXPECT_EQ(charger->context(), nullptr);
}

// A change that fails in a library's English words: the log keeps them, the
// screen that made the change says in Spanish that something unexpected
// happened, and the change is undone as any refused one.
TEST_F(MonitoringHousekeepingTest, AChangeFailingInALibrarysWordsIsLoggedSoAndShownInGeneralTerms)
{
    const auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    LogCapture log;

    const SaveResult result = changeAndSave(context, [&] {
        // Inserted before the throw, so that there is a pending change for the failure path to
        // undo.
        context.insert(charger);
        throw std::length_error("vector::_M_realloc_insert");
    });

    EXPECT_EQ(result.failure, QStringLiteral("se produjo un error inesperado"));
    EXPECT_EQ(log.count("persistence", "Error al guardar: vector::_M_realloc_insert"), 1);
    EXPECT_FALSE(context.hasChanges());
}

TEST_F(MonitoringHousekeepingTest, SavingNothingTouchesNothing)
{
    LogCapture log;
    // An empty change counts as a success, so a caller needn't find out first whether there is
    // something to save.
    EXPECT_TRUE(changeAndSave(context, [] {}).succeeded());
    EXPECT_EQ(failedSaves(log), 0);
}

// MARK: Purging, driven by the loop

// When a pass purges is HistoryRetentionTest's; here the loop's passes are
// seen to purge at all, the first one and one more than six hours later.
TEST_F(MonitoringHousekeepingTest, TheLoopPurgesAtItsFirstPassAndAgainAfterSixHours)
{
    settings.setRefreshInterval(3600);
    settings.setRetentionDays(90);
    const QString old = QStringLiteral("usb.old");
    storeSample(context, addSeconds(clock.now(), -91 * 86400.0), old);
    // The test's clock stands still between steps, so lastUpdate equal to it means that the pass
    // of this very moment has updated, not an earlier one. The pass ends asynchronously, hence the
    // wait on the event loop.
    const auto passDone = [&] { return QTest::qWaitFor([&] { return service->lastUpdate() == clock.now(); }, 5000); };
    service->start();
    timers.advance(0ms);
    ASSERT_TRUE(passDone());
    // Waited for apart from passDone, so the test doesn't depend on whether the purge comes before
    // or after lastUpdate is set.
    ASSERT_TRUE(QTest::qWaitFor([&] { return samplesOf(old) == 0; }, 5000)) << "the first pass purges";

    // One more old sample; the loop sleeps an hour per pass.
    storeSample(context, addSeconds(clock.now(), -91 * 86400.0), old);
    // A purge needs more than six hours since the last one. The sixth pass falls at exactly 6 h
    // after the first, so it takes the seventh, at 7 h, to remove the new sample.
    for (int hour = 1; hour <= 7; ++hour) {
        runTimersFor(3600s);
        ASSERT_TRUE(passDone()) << hour;
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return samplesOf(old) == 0; }, 5000));
}

}  // namespace
