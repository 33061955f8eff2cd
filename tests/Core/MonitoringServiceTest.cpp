/*
 * Drives a whole MonitoringService over fake providers and checks what a screen would see of it:
 * provider statuses, merged readings, signals and log lines. A typical test sets the fakes'
 * answers, moves the hand-set clock by a provider's interval and ticks; the fixture's tick() waits
 * for the tick to finish, so the checks that follow see settled state. The tests of the loop drive
 * the hand-driven timers instead and wait on conditions, since a provider's run ends later than
 * the timer that caused it. Clock and timers are separate: moving the clock makes providers due,
 * while moving the timers makes the service act.
 */
#include "Core/MonitoringService.h"

#include "Core/MonitoringTestSupport.h"
#include "Domain/Models/DeviceKey.h"

#include <QScopeGuard>
#include <QSignalSpy>

using namespace MonitoringTest;
using namespace std::chrono_literals;

namespace {

const QString macKey = DeviceKey::macInternal;

class MonitoringServiceTest : public MonitoringFixture {};

QStringList ids(const QList<ProviderStatus>& statuses)
{
    QStringList result;
    for (const auto& status : statuses)
        result.append(status.id);
    return result;
}

// Looks the status up afresh at each call. An unknown id throws, so a mistyped one fails the test
// instead of being compared with some other provider's status.
const ProviderStatus& statusOf(const MonitoringService& service, const QString& id)
{
    for (const auto& status : service.providerStatuses()) {
        if (status.id == id)
            return status;
    }
    throw std::logic_error("no such status");
}

TEST_F(MonitoringServiceTest, StartsWithOneAvailableStatusPerProviderAndTheManualProviderLast)
{
    // The first three follow the order of the Providers list in the fixture's makeService(). The
    // manual provider is passed to the service as a separate argument and still gets a status,
    // after the others.
    EXPECT_EQ(ids(service->providerStatuses()), (QStringList{"mac.battery", "usb.devices", "bluetooth.hid", "manual"}));
    for (const auto& status : service->providerStatuses()) {
        EXPECT_TRUE(status.availability.isAvailable());
        EXPECT_FALSE(status.lastRun);
        EXPECT_FALSE(status.lastError);
        EXPECT_EQ(status.deviceCount, 0);
    }
    const auto& manualStatus = service->providerStatuses().last();
    EXPECT_EQ(manualStatus.name, QStringLiteral("Datos manuales"));
    EXPECT_EQ(manualStatus.kind, ProviderKind::manual);
    EXPECT_TRUE(service->readings().isEmpty());
    EXPECT_FALSE(service->lastUpdate());
    EXPECT_FALSE(service->isRunning());
}

TEST_F(MonitoringServiceTest, EachResultUpdatesItsStatusAndTheCacheFeedsTheMerge)
{
    mac->setReadings({reading("mac.battery", macKey, "Mac", 30.0, 80.0)});
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone"), reading("usb.devices", "usb.B", "iPad")});
    QSignalSpy readingsSpy(service.get(), &MonitoringService::readingsChanged);
    tick();
    // One battery reading and two USB ones give three keys; the Bluetooth fake has no readings set
    // and no device has been entered by hand.
    EXPECT_EQ(service->readings().keys().size(), 3);
    EXPECT_EQ(statusOf(*service, "usb.devices").deviceCount, 2);
    // The clock does not move during a tick, so the recorded times can be compared for equality
    // with no tolerance.
    EXPECT_EQ(statusOf(*service, "usb.devices").lastRun, clock.now());
    EXPECT_EQ(service->lastUpdate(), clock.now());
    EXPECT_EQ(readingsSpy.count(), 1);

    // The same readings again: nothing to tell the screens.
    tickAfter(15);
    // After 15 s the battery (1 s) and USB (15 s) providers are due again and return equal
    // readings, while Bluetooth still has 45 of its 60 s to wait. The count therefore stays at 1
    // although providers did run.
    EXPECT_EQ(readingsSpy.count(), 1);
    EXPECT_EQ(service->macReading()->name, QStringLiteral("Mac"));
}

TEST_F(MonitoringServiceTest, AFailedRunKeepsThePreviousReadingsAndLogsTheError)
{
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone")});
    tick();
    LogCapture log;
    // The fake keeps its list but readings() throws before returning it, so the device found below
    // can come only from what the service cached on the first tick.
    usb->failWith(QStringLiteral("bus caído"));
    // 15 s is the USB provider's interval. With a shorter step it would not be due and the failure
    // would go unnoticed.
    tickAfter(15);

    const auto& status = statusOf(*service, "usb.devices");
    EXPECT_EQ(status.lastError, QStringLiteral("bus caído"));
    // The count still describes the last successful run, in step with the readings that were kept,
    // while lastRun moves on to the failed one.
    EXPECT_EQ(status.deviceCount, 1);
    EXPECT_EQ(status.lastRun, clock.now());
    EXPECT_TRUE(service->readings().contains("usb.A"));
    EXPECT_EQ(log.count("providers", "usb.devices: bus caído"), 1);

    // This also removes the fake's failure. An empty list is a successful answer and replaces the
    // cached readings, unlike a failed run, which leaves them alone.
    usb->setReadings({});
    tickAfter(15);
    EXPECT_FALSE(statusOf(*service, "usb.devices").lastError) << "a success clears the error";
    EXPECT_FALSE(service->readings().contains("usb.A"));
}

// A library's English words reach the log only; the status says, in
// Spanish, that something unexpected happened.
TEST_F(MonitoringServiceTest, AnUnexpectedFailureIsShownInGeneralTermsAndLoggedInItsOwnWords)
{
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone")});
    tick();
    LogCapture log;
    // Here the fake throws a plain std::runtime_error instead of a DescribedError. The kind of
    // exception decides whether its text may appear in the status.
    usb->failUnexpectedly(QStringLiteral("disk I/O error"));
    tickAfter(15);

    const auto& status = statusOf(*service, "usb.devices");
    EXPECT_EQ(status.lastError, QStringLiteral("se produjo un error inesperado"));
    EXPECT_EQ(log.count("providers", "usb.devices: disk I/O error"), 1);
    EXPECT_TRUE(service->readings().contains("usb.A"));
}

TEST_F(MonitoringServiceTest, AnUnavailableProviderShowsItsReasonAndLosesItsReadings)
{
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone")});
    tick();
    // Failing first leaves both an error and cached readings behind, so the checks below show that
    // unavailability clears the two of them.
    usb->failWith(QStringLiteral("fallo"));
    tickAfter(15);
    usb->setUnavailable(QStringLiteral("No hay bus USB"));
    tickAfter(15);

    const auto& status = statusOf(*service, "usb.devices");
    EXPECT_EQ(status.availability, ProviderAvailability::unavailable("No hay bus USB"));
    // The fake still holds its failure and readings() would throw if asked, so an empty error also
    // shows that the old failure does not come through from an unavailable provider.
    EXPECT_FALSE(status.lastError);
    EXPECT_EQ(status.deviceCount, 0);
    EXPECT_FALSE(service->readings().contains("usb.A"));
}

TEST_F(MonitoringServiceTest, ADisabledProviderStopsRunningAndItsReadingsVanish)
{
    bt->setReadings({reading("bluetooth.hid", "bt.K", "Teclado", std::nullopt, 70.0)});
    tick();
    // A copy, not a reference, so that the comparison after disabling is made with the earlier
    // values and not with the live status itself.
    const ProviderStatus before = statusOf(*service, "bluetooth.hid");

    settings.insertDisabledProvider(QStringLiteral("bluetooth.hid"));
    // An id that belongs to no provider may stand in the settings and must not disturb the tick.
    settings.insertDisabledProvider(QStringLiteral("no.such.provider"));
    // 61 s is past the Bluetooth interval of 60 s, so the run count would reach 2 here if
    // disabling had no effect.
    tickAfter(61);
    EXPECT_EQ(bt->runs(), 1);
    EXPECT_FALSE(service->readings().contains("bt.K"));
    EXPECT_EQ(statusOf(*service, "bluetooth.hid"), before) << "its status keeps its last values";

    settings.removeDisabledProvider(QStringLiteral("bluetooth.hid"));
    tickAfter(1);
    EXPECT_EQ(bt->runs(), 2) << "re-enabled: due at once, whatever its interval";
    EXPECT_TRUE(service->readings().contains("bt.K"));
}

TEST_F(MonitoringServiceTest, ATickWithNothingDueStillMergesAndHandsOver)
{
    for (const auto& id : {"mac.battery", "usb.devices", "bluetooth.hid", "manual"})
        settings.insertDisabledProvider(QString::fromLatin1(id));
    QSignalSpy samplesSpy(service.get(), &MonitoringService::recentSamplesChanged);
    tick();
    EXPECT_EQ(mac->runs(), 0);
    // The update time moves with the merge, not with a provider's run: no provider ran in this
    // tick.
    EXPECT_EQ(service->lastUpdate(), clock.now());
    EXPECT_EQ(samplesSpy.count(), 1) << "the recording duty ran, with nothing to record";
}

TEST_F(MonitoringServiceTest, MacReadingAppearsOnceTheBatteryProviderSucceeds)
{
    mac->failWith(QStringLiteral("sin batería"));
    tick();
    // The provider has never succeeded, so there is no earlier reading to fall back on, unlike
    // after a failure that follows a success.
    EXPECT_FALSE(service->macReading());
    mac->setReadings({reading("mac.battery", macKey, "Mac", 20.0)});
    // One second is the battery provider's whole interval, enough to have it asked again.
    tickAfter(1);
    ASSERT_TRUE(service->macReading());
    EXPECT_EQ(service->macReading()->inputPower.value, 20.0);
}

TEST_F(MonitoringServiceTest, AProviderStillRunningIsNotStartedAgain)
{
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone")});
    usb->hold();
    const auto letGo = qScopeGuard([&] { usb->release(); });  // a failed check must not hang the pool
    // The service's own tick() is called here because the fixture's tick() waits for the end,
    // which cannot come while the gate is shut.
    const auto stuck = service->tick();
    // The fake counts a run before it waits at the gate, so a count of 1 means that the provider
    // has been entered and is held.
    ASSERT_TRUE(QTest::qWaitFor([&] { return usb->runs() == 1; }, 5000));

    // Later ticks go on with the other providers and leave the stuck one be.
    const auto othersRanAgain = [&] {
        // Each poll of this condition has an effect: it moves the clock 61 s, past the longest
        // interval of 60 s, and ticks. The battery needs its run from the stuck tick and two more
        // to reach three, so the condition is met over several polls.
        clock.advance(61);
        const auto done = service->tick();
        return finishes(done) && mac->runs() >= 3 && bt->runs() >= 2;
    };
    ASSERT_TRUE(QTest::qWaitFor(othersRanAgain, 5000));
    EXPECT_EQ(usb->runs(), 1);
    EXPECT_FALSE(stuck.isFinished());
    // Being started leaves no trace in the status; the time of the run is entered when its result
    // comes back.
    EXPECT_FALSE(statusOf(*service, "usb.devices").lastRun);

    usb->release();
    ASSERT_TRUE(finishes(stuck));
    EXPECT_TRUE(statusOf(*service, "usb.devices").lastRun);
    EXPECT_TRUE(service->readings().contains("usb.A"));
    tickAfter(15);
    EXPECT_EQ(usb->runs(), 2) << "back from its run, it is due again";
}

TEST_F(MonitoringServiceTest, StartRunsTheLoopOnceAndLogsOnce)
{
    LogCapture log;
    QSignalSpy runningSpy(service.get(), &MonitoringService::isRunningChanged);
    service->start();
    service->start();
    EXPECT_TRUE(service->isRunning());
    EXPECT_EQ(runningSpy.count(), 1);
    EXPECT_EQ(log.count("monitoring", QStringLiteral("Monitorización iniciada")), 1);
    EXPECT_EQ(timers.all(QStringLiteral("pollingLoop")).size(), 1);
    EXPECT_EQ(mac->runs(), 0) << "the first pass comes from the event loop, not from start()";

    EXPECT_EQ(timers.advance(0ms), 1);
    // Waiting for lastUpdate instead of the run count makes sure that the result has been merged
    // and not just that the provider was entered.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->lastUpdate().has_value(); }, 5000))
        << "the loop's first pass ticks at once";
    EXPECT_EQ(mac->runs(), 1);
}

TEST_F(MonitoringServiceTest, TheLoopEndsWithTheService)
{
    settings.setRefreshInterval(1);
    // An interval of 0 makes this provider due at each tick, even though the test never moves the
    // clock.
    auto everyTick = std::make_shared<FakeProvider>(QStringLiteral("every"), 0);
    auto monitor = std::make_unique<MonitoringService>(context, settings, notifications,
                                                       MonitoringService::Providers{everyTick}, manual, clock, timers);
    monitor->start();
    timers.advance(0ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor->lastUpdate().has_value(); }, 5000));
    EXPECT_EQ(timers.advance(1000ms), 1) << "the loop goes round";
    ASSERT_TRUE(QTest::qWaitFor([&] { return everyTick->runs() == 2; }, 5000));
    // runs() counts a run at its start, so the second tick may still be under way when the service
    // is destroyed.
    monitor.reset();
    EXPECT_TRUE(timers.all(QStringLiteral("pollingLoop")).isEmpty());
    EXPECT_EQ(timers.advance(10000ms), 0);
    // Delivers whatever is still queued for the event loop, so that a late pass would show up in
    // the count below.
    QCoreApplication::processEvents();
    EXPECT_EQ(everyTick->runs(), 2);
}

// When the ticks come is MonitoringSchedulerTest's; here a change reaches
// the service's scheduler and rereads the battery at once and again later.
TEST_F(MonitoringServiceTest, APowerSourceChangeRereadsTheBatteryTwice)
{
    auto events = std::make_shared<PowerSupplyEvents>();
    service->setPowerSupplyEvents(events);
    service->start();
    timers.advance(0ms);
    // Until the first tick has merged, its providers have no cached result
    // and would rightly be due again.
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->lastUpdate().has_value(); }, 5000));
    ASSERT_EQ(mac->runs(), 1);

    // The clock stands still, so only the dropped cache makes the battery due.
    emit events->changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return mac->runs() == 2; }, 5000)) << "one tick at once";
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return timers.active(QStringLiteral("powerSourceFollowUp")).size() == 1; }, 5000));
    // Exactly one timer fires in these 3 s, the follow-up, so the third battery read is due to it
    // and not to the polling loop.
    EXPECT_EQ(timers.advance(3000ms), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mac->runs() == 3; }, 5000));
    // A power source change drops the battery's cached result alone. USB stays cached at the
    // unmoved clock and is not run again.
    EXPECT_EQ(usb->runs(), 1);
}

TEST_F(MonitoringServiceTest, RefreshNowRereadsTheHandEnteredDevices)
{
    tick();
    auto record = addDevice(QStringLiteral("Power bank"), std::nullopt, DeviceCategory::powerBank);
    // The clock has not moved since tick(), so the battery's result is 0 s old and not yet due,
    // while the device added in between must still appear.
    const auto done = service->refreshNow();
    ASSERT_TRUE(finishes(done));
    EXPECT_TRUE(service->readings().contains(record->readingKey()));
    EXPECT_EQ(mac->runs(), 1) << "other providers run only when due";
}

}  // namespace
