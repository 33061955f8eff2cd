/*
 * Checks when the scheduler starts ticks: from its repeating loop, on a power source change and
 * its follow-up, and on a refresh asked for by hand. Timers move just through timers.advance, and
 * each tick is a promise kept in ticks that the test finishes by index, so a test can hold a tick
 * open and watch what the scheduler does meanwhile. A provider is made ready for rereading by
 * dropping its cached result from polling, which the due helper makes visible.
 */
#include "Core/MonitoringScheduler.h"

#include "Core/AppSettings.h"
#include "Core/MonitoringTestSupport.h"
#include "Core/ProviderPolling.h"
#include "Domain/Models/ProviderId.h"
#include "Platform/PowerSupplyEvents.h"
#include "Platform/PreferenceStore.h"
#include "Support/ManualTimerFactory.h"

#include <gtest/gtest.h>

#include <QPromise>
#include <QTemporaryDir>
#include <QTest>

#include <climits>
#include <limits>

using namespace MonitoringTest;
using namespace std::chrono_literals;

namespace {

// A scheduler whose ticks are counted and finish only when the test says,
// over a polling of the battery and the hand-entered devices, each with a
// cached result, so a tick that forgets one makes it due.
class MonitoringSchedulerTest : public ::testing::Test {
protected:
    MonitoringSchedulerTest()
    {
        settings.setRefreshInterval(3600);  // the loop keeps out of the way unless a test wants it
        polling.remember(ProviderId::macBattery, now, {});
        polling.remember(ProviderId::manual, now, {});
    }

    std::unique_ptr<MonitoringScheduler> makeScheduler()
    {
        auto scheduler = std::make_unique<MonitoringScheduler>(polling, settings, timers, [this] {
            // Started but left unfinished, so the scheduler holds an open future until finishTick
            // is called. The index in ticks is the order in which the ticks began.
            auto& promise = ticks.emplace_back(std::make_unique<QPromise<void>>());
            promise->start();
            return promise->future();
        });
        scheduler->setPowerSupplyEvents(events);
        return scheduler;
    }
    // Finishes tick `index` and lets the scheduler hear of it.
    void finishTick(std::size_t index)
    {
        ticks.at(index)->finish();
        QCoreApplication::processEvents();
    }
    bool due(const QString& id) const
    {
        // Asks with the same now that the cached results bear, so a provider with a 60 s interval
        // can't be due while its result is still there.
        for (const auto& provider : polling.due(now, {})) {
            if (provider->id() == id)
                return true;
        }
        return false;
    }
    QList<ManualTimerFactory::ManualTimer*> followUps() const
    {
        return timers.active(QStringLiteral("powerSourceFollowUp"));
    }

    // prefs is built from dir and settings from prefs, so these three must keep their order.
    QTemporaryDir dir;
    PreferenceStore prefs{dir.filePath(QStringLiteral("prefs.plist"))};
    AppSettings settings{prefs};
    ManualTimerFactory timers;
    Timestamp now = timestampFromMSecs(1'700'000'000'000);
    ProviderPolling polling{
        ProviderPolling::Providers{std::make_shared<FakeProvider>(ProviderId::macBattery, 60),
                                   std::make_shared<FakeProvider>(ProviderId::manual, 60, ProviderKind::manual)}};
    std::shared_ptr<PowerSupplyEvents> events = std::make_shared<PowerSupplyEvents>();
    std::vector<std::unique_ptr<QPromise<void>>> ticks;
};

}  // namespace

TEST_F(MonitoringSchedulerTest, StartsOneLoopWhoseFirstPassComesFromTheEventLoop)
{
    auto scheduler = makeScheduler();
    EXPECT_FALSE(scheduler->isStarted());
    scheduler->start();
    scheduler->start();
    EXPECT_TRUE(scheduler->isStarted());
    ASSERT_EQ(timers.all(QStringLiteral("pollingLoop")).size(), 1);
    EXPECT_TRUE(ticks.empty()) << "not from inside start()";
    // advance returns how many timers fired: one, although start() was called twice.
    EXPECT_EQ(timers.advance(0ms), 1);
    EXPECT_EQ(ticks.size(), 1u);
}

TEST_F(MonitoringSchedulerTest, TheLoopSleepsTheRefreshIntervalAndNeverLessThanOneSecond)
{
    struct Case {
        double interval;
        int expectedMSecs;
    };
    // One second is the floor: 0.25 s would be 250 ms and becomes 1000, and so do zero, negative,
    // NaN and infinite intervals. 1e12 s is 1e15 ms, more than an int holds, so it stops at
    // INT_MAX instead of overflowing.
    const Case cases[] = {
        {5, 5000},
        {2, 2000},
        {0, 1000},
        {-3, 1000},
        {0.25, 1000},
        {std::numeric_limits<double>::quiet_NaN(), 1000},
        {std::numeric_limits<double>::infinity(), 1000},
        {1e12, INT_MAX},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        settings.setRefreshInterval(c.interval);
        // The scheduler of the round before is already destroyed; clearing makes this round's
        // first tick index 0 again.
        ticks.clear();
        auto scheduler = makeScheduler();
        scheduler->start();
        const auto* loop = timers.all(QStringLiteral("pollingLoop")).first();
        EXPECT_EQ(loop->interval(), 0ms) << "the first pass comes at once";
        EXPECT_EQ(loop->precision(), TimerFactory::Precision::coarse);
        timers.advance(0ms);
        ASSERT_EQ(ticks.size(), 1u);
        EXPECT_TRUE(loop->isActive());
        // The tick is still open here, so the loop is armed for its next pass when a pass begins,
        // not when its tick ends.
        EXPECT_EQ(loop->interval().count(), c.expectedMSecs);
        finishTick(0);
        EXPECT_TRUE(loop->isActive()) << "armed again once the pass is handed over";
        EXPECT_EQ(loop->remaining().count(), c.expectedMSecs);
    }
}

// A pass whose tick never finishes must not stop the loop: the next comes
// one interval after it began.
TEST_F(MonitoringSchedulerTest, TheLoopGoesOnPastATickThatDoesNotComeBack)
{
    settings.setRefreshInterval(1);
    auto scheduler = makeScheduler();
    scheduler->start();
    timers.advance(0ms);
    ASSERT_EQ(ticks.size(), 1u);
    // Tick 0 stays open, yet the second pass comes 1000 ms after the first began, and not a
    // millisecond sooner.
    EXPECT_EQ(timers.advance(999ms), 0);
    EXPECT_EQ(timers.advance(1ms), 1);
    EXPECT_EQ(ticks.size(), 2u);
    finishTick(1);
    EXPECT_EQ(timers.advance(1000ms), 1);
    EXPECT_EQ(ticks.size(), 3u);

    // The stuck pass finishing late does not arm the loop a second time.
    finishTick(0);
    EXPECT_EQ(timers.active(QStringLiteral("pollingLoop")).size(), 1);
    // The third pass began at 2000 ms, so the next belongs at 3000; the late finish must not bring
    // it forward.
    EXPECT_EQ(timers.advance(999ms), 0);
}

TEST_F(MonitoringSchedulerTest, APowerSourceChangeRereadsTheBatteryAtOnceAndAgainThreeSecondsLater)
{
    auto scheduler = makeScheduler();
    scheduler->start();
    timers.advance(0ms);
    finishTick(0);
    // The baseline: the loop's own tick drops no cached result, so a battery that is due later was
    // made so by the event.
    ASSERT_FALSE(due(ProviderId::macBattery));

    emit events->changed();
    EXPECT_EQ(ticks.size(), 2u) << "one tick at once";
    EXPECT_TRUE(due(ProviderId::macBattery)) << "whatever its interval";
    EXPECT_FALSE(due(ProviderId::manual));
    EXPECT_TRUE(followUps().isEmpty()) << "the second tick is armed once the first is done";
    finishTick(1);
    ASSERT_EQ(followUps().size(), 1);
    EXPECT_EQ(followUps().first()->remaining(),
              std::chrono::milliseconds(MonitoringScheduler::powerChangeFollowUpMSecs));
    EXPECT_EQ(followUps().first()->precision(), TimerFactory::Precision::precise);

    // Does what a tick that had read the battery would do. Without it the battery would still be
    // due from the first tick, and the check after the follow-up would prove nothing.
    polling.remember(ProviderId::macBattery, now, {});
    // The loop's next pass is an hour away, so the timer that fires at 3000 ms can only be the
    // follow-up.
    EXPECT_EQ(timers.advance(2999ms), 0);
    EXPECT_EQ(ticks.size(), 2u);
    EXPECT_EQ(timers.advance(1ms), 1);
    EXPECT_EQ(ticks.size(), 3u);
    EXPECT_TRUE(due(ProviderId::macBattery));
    EXPECT_TRUE(followUps().isEmpty());
}

TEST_F(MonitoringSchedulerTest, EachPowerSourceChangeGetsItsOwnFollowUp)
{
    auto scheduler = makeScheduler();
    scheduler->start();
    // Sent before the loop's first pass has run, so this change's tick has index 0.
    emit events->changed();
    finishTick(0);
    timers.advance(1000ms);  // also the loop's first pass: tick 1
    emit events->changed();
    // Finished at 1000 ms, this tick arms its follow-up for 4000 ms, beside the first one set for
    // 3000 ms. Tick 1, the loop's, is still open and holds neither back.
    finishTick(2);
    ASSERT_EQ(followUps().size(), 2) << "a second change does not cancel the first one's follow-up";
    const std::size_t before = ticks.size();
    // Goes from 1000 to 3000 ms and fires the first follow-up; the next step reaches 4000 ms and
    // fires the second.
    EXPECT_EQ(timers.advance(2000ms), 1);
    EXPECT_EQ(ticks.size(), before + 1);
    EXPECT_EQ(timers.advance(1000ms), 1);
    EXPECT_EQ(ticks.size(), before + 2);
}

TEST_F(MonitoringSchedulerTest, RefreshNowRereadsTheHandEnteredDevicesOnly)
{
    auto scheduler = makeScheduler();
    // Works without start(). The returned future follows the tick, staying open until tick 0 is
    // finished, so a caller can wait for the new readings.
    const auto done = scheduler->refreshNow();
    ASSERT_EQ(ticks.size(), 1u);
    EXPECT_TRUE(due(ProviderId::manual));
    EXPECT_FALSE(due(ProviderId::macBattery));
    EXPECT_FALSE(done.isFinished());
    finishTick(0);
    EXPECT_TRUE(done.isFinished());
}
