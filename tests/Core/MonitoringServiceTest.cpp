#include "Core/MonitoringService.h"

#include "Core/MonitoringTestSupport.h"
#include "Domain/Models/DeviceKey.h"

#include <QScopeGuard>
#include <QSignalSpy>

#include <cmath>
#include <limits>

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

TEST_F(MonitoringServiceTest, DueProvidersFollowTheirIntervalToTheMillisecond)
{
    tick();  // nothing cached yet: everything runs
    EXPECT_EQ(mac->runs(), 1);
    EXPECT_EQ(usb->runs(), 1);
    EXPECT_EQ(bt->runs(), 1);

    tickAfter(14.9);
    EXPECT_EQ(mac->runs(), 2);
    EXPECT_EQ(usb->runs(), 1) << "14.9 s after its run a 15 s provider is not due";

    tickAfter(0.1);
    EXPECT_EQ(usb->runs(), 2) << "at exactly 15 s it is";
    EXPECT_EQ(mac->runs(), 2) << "0.1 s after its run a 1 s provider is not due";
    EXPECT_EQ(bt->runs(), 1);
    EXPECT_EQ(statusOf(*service, QStringLiteral("manual")).lastRun, clock.now()) << "interval 0: due every tick";
}

TEST_F(MonitoringServiceTest, ACacheDateInTheFutureWaitsForItsInterval)
{
    tick();
    clock.advance(-100);  // the wall clock is set back
    tickAfter(0);
    tickAfter(99);
    EXPECT_EQ(mac->runs(), 1);
    tickAfter(2);  // now 1 s past the cache date plus its 1 s interval
    EXPECT_EQ(mac->runs(), 2);
}

TEST_F(MonitoringServiceTest, EachResultUpdatesItsStatusAndTheCacheFeedsTheMerge)
{
    mac->setReadings({reading("mac.battery", macKey, "Mac", 30.0, 80.0)});
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone"), reading("usb.devices", "usb.B", "iPad")});
    QSignalSpy readingsSpy(service.get(), &MonitoringService::readingsChanged);
    tick();
    EXPECT_EQ(service->readings().keys().size(), 3);
    EXPECT_EQ(statusOf(*service, "usb.devices").deviceCount, 2);
    EXPECT_EQ(statusOf(*service, "usb.devices").lastRun, clock.now());
    EXPECT_EQ(service->lastUpdate(), clock.now());
    EXPECT_EQ(readingsSpy.count(), 1);

    // The same readings again: nothing to tell the screens.
    tickAfter(15);
    EXPECT_EQ(readingsSpy.count(), 1);
    EXPECT_EQ(service->macReading()->name, QStringLiteral("Mac"));
}

TEST_F(MonitoringServiceTest, AFailedRunKeepsThePreviousReadingsAndLogsTheError)
{
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone")});
    tick();
    LogCapture log;
    usb->failWith(QStringLiteral("bus caído"));
    tickAfter(15);

    const auto& status = statusOf(*service, "usb.devices");
    EXPECT_EQ(status.lastError, QStringLiteral("bus caído"));
    EXPECT_EQ(status.deviceCount, 1);
    EXPECT_EQ(status.lastRun, clock.now());
    EXPECT_TRUE(service->readings().contains("usb.A"));
    EXPECT_EQ(log.count("providers", "usb.devices: bus caído"), 1);

    usb->setReadings({});
    tickAfter(15);
    EXPECT_FALSE(statusOf(*service, "usb.devices").lastError) << "a success clears the error";
    EXPECT_FALSE(service->readings().contains("usb.A"));
}

TEST_F(MonitoringServiceTest, AnUnavailableProviderShowsItsReasonAndLosesItsReadings)
{
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone")});
    tick();
    usb->failWith(QStringLiteral("fallo"));
    tickAfter(15);
    usb->setUnavailable(QStringLiteral("No hay bus USB"));
    tickAfter(15);

    const auto& status = statusOf(*service, "usb.devices");
    EXPECT_EQ(status.availability, ProviderAvailability::unavailable("No hay bus USB"));
    EXPECT_FALSE(status.lastError);
    EXPECT_EQ(status.deviceCount, 0);
    EXPECT_FALSE(service->readings().contains("usb.A"));
}

TEST_F(MonitoringServiceTest, ADisabledProviderStopsRunningAndItsReadingsVanish)
{
    bt->setReadings({reading("bluetooth.hid", "bt.K", "Teclado", std::nullopt, 70.0)});
    tick();
    const ProviderStatus before = statusOf(*service, "bluetooth.hid");

    settings.insertDisabledProvider(QStringLiteral("bluetooth.hid"));
    settings.insertDisabledProvider(QStringLiteral("no.such.provider"));
    tickAfter(61);
    EXPECT_EQ(bt->runs(), 1);
    EXPECT_FALSE(service->readings().contains("bt.K"));
    EXPECT_EQ(statusOf(*service, "bluetooth.hid"), before) << "its status keeps its last values";

    settings.removeDisabledProvider(QStringLiteral("bluetooth.hid"));
    tickAfter(1);
    EXPECT_EQ(bt->runs(), 2) << "re-enabled: due at once, whatever its interval";
    EXPECT_TRUE(service->readings().contains("bt.K"));
}

TEST_F(MonitoringServiceTest, TwoProvidersReportingOneKeyGiveOneReading)
{
    mac->setReadings({reading("mac.battery", "shared", "Desde el Mac")});
    usb->setReadings({reading("usb.devices", "shared", "Desde USB")});
    tick();
    ASSERT_EQ(service->readings().size(), 1);
    EXPECT_EQ(service->readings().value("shared").name, QStringLiteral("Desde USB"));
}

TEST_F(MonitoringServiceTest, ATickWithNothingDueStillMergesAndHandsOver)
{
    for (const auto& id : {"mac.battery", "usb.devices", "bluetooth.hid", "manual"})
        settings.insertDisabledProvider(QString::fromLatin1(id));
    QSignalSpy samplesSpy(service.get(), &MonitoringService::recentSamplesChanged);
    tick();
    EXPECT_EQ(mac->runs(), 0);
    EXPECT_EQ(service->lastUpdate(), clock.now());
    EXPECT_EQ(samplesSpy.count(), 1) << "the recording duty ran, with nothing to record";
}

TEST_F(MonitoringServiceTest, MacReadingAppearsOnceTheBatteryProviderSucceeds)
{
    mac->failWith(QStringLiteral("sin batería"));
    tick();
    EXPECT_FALSE(service->macReading());
    mac->setReadings({reading("mac.battery", macKey, "Mac", 20.0)});
    tickAfter(1);
    ASSERT_TRUE(service->macReading());
    EXPECT_EQ(service->macReading()->inputPower.value, 20.0);
}

TEST_F(MonitoringServiceTest, AProviderStillRunningIsNotStartedAgain)
{
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone")});
    usb->hold();
    const auto letGo = qScopeGuard([&] { usb->release(); });  // a failed check must not hang the pool
    const auto stuck = service->tick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return usb->runs() == 1; }, 5000));

    // Later ticks go on with the other providers and leave the stuck one be.
    const auto othersRanAgain = [&] {
        clock.advance(61);
        const auto done = service->tick();
        return finishes(done) && mac->runs() >= 3 && bt->runs() >= 2;
    };
    ASSERT_TRUE(QTest::qWaitFor(othersRanAgain, 5000));
    EXPECT_EQ(usb->runs(), 1);
    EXPECT_FALSE(stuck.isFinished());
    EXPECT_FALSE(statusOf(*service, "usb.devices").lastRun);

    usb->release();
    ASSERT_TRUE(finishes(stuck));
    EXPECT_TRUE(statusOf(*service, "usb.devices").lastRun);
    EXPECT_TRUE(service->readings().contains("usb.A"));
    tickAfter(15);
    EXPECT_EQ(usb->runs(), 2) << "back from its run, it is due again";
}

TEST_F(MonitoringServiceTest, TheLoopGoesOnPastATickThatDoesNotComeBack)
{
    settings.setRefreshInterval(1);
    auto everyTick = std::make_shared<FakeProvider>(QStringLiteral("every"), 0);
    auto stuckProvider = std::make_shared<FakeProvider>(QStringLiteral("stuck"), 0);
    stuckProvider->hold();
    auto monitor = std::make_unique<MonitoringService>(context, settings, notifications,
                                                       MonitoringService::Providers{everyTick, stuckProvider}, manual,
                                                       clock, timers);
    const auto letGo = qScopeGuard([&] { stuckProvider->release(); });  // before the service waits for its runs
    monitor->start();
    timers.advance(0ms);  // the first pass: its tick waits for the stuck provider
    ASSERT_TRUE(QTest::qWaitFor([&] { return everyTick->runs() == 1 && stuckProvider->runs() == 1; }, 5000));
    EXPECT_FALSE(monitor->lastUpdate());

    // One interval after the first pass began, the next comes all the same.
    EXPECT_EQ(timers.advance(999ms), 0);
    EXPECT_EQ(timers.advance(1ms), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return everyTick->runs() == 2 && monitor->lastUpdate(); }, 5000));
    EXPECT_EQ(timers.advance(1000ms), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return everyTick->runs() == 3; }, 5000));
    EXPECT_EQ(stuckProvider->runs(), 1) << "still in flight, never started again";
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
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->lastUpdate().has_value(); }, 5000))
        << "the loop's first pass ticks at once";
    EXPECT_EQ(mac->runs(), 1);
}

TEST_F(MonitoringServiceTest, LoopSleepsTheRefreshIntervalAndNeverLessThanOneSecond)
{
    struct Case {
        double interval;
        int expectedMSecs;
    };
    const QList<Case> cases{
        {5, 5000},
        {2, 2000},
        {0, 1000},
        {-3, 1000},
        {0.25, 1000},
        {std::numeric_limits<double>::quiet_NaN(), 1000},
        {std::numeric_limits<double>::infinity(), 1000},
        {1e12, std::numeric_limits<int>::max()},
    };
    for (const auto& c : cases) {
        settings.setRefreshInterval(c.interval);
        auto monitor = makeService();
        monitor->start();
        const auto loops = timers.all(QStringLiteral("pollingLoop"));
        ASSERT_EQ(loops.size(), 1);
        const auto* loop = loops.first();
        EXPECT_EQ(loop->interval(), 0ms) << "the first pass comes at once";
        timers.advance(0ms);
        ASSERT_TRUE(QTest::qWaitFor([&] { return monitor->lastUpdate().has_value(); }, 5000));
        // Armed again once the tick's hand-over is done.
        ASSERT_TRUE(QTest::qWaitFor([&] { return loop->remaining().count() == c.expectedMSecs; }, 5000))
            << c.interval << " " << loop->remaining().count();
        EXPECT_TRUE(loop->isActive()) << c.interval;
        EXPECT_EQ(loop->interval().count(), c.expectedMSecs) << c.interval;
        EXPECT_EQ(loop->precision(), TimerFactory::Precision::coarse);
    }
}

TEST_F(MonitoringServiceTest, TheLoopEndsWithTheService)
{
    settings.setRefreshInterval(1);
    auto everyTick = std::make_shared<FakeProvider>(QStringLiteral("every"), 0);
    auto monitor = std::make_unique<MonitoringService>(context, settings, notifications,
                                                       MonitoringService::Providers{everyTick}, manual, clock, timers);
    monitor->start();
    timers.advance(0ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor->lastUpdate().has_value(); }, 5000));
    EXPECT_EQ(timers.advance(1000ms), 1) << "the loop goes round";
    ASSERT_TRUE(QTest::qWaitFor([&] { return everyTick->runs() == 2; }, 5000));
    monitor.reset();
    EXPECT_TRUE(timers.all(QStringLiteral("pollingLoop")).isEmpty());
    EXPECT_EQ(timers.advance(10000ms), 0);
    QTest::qWait(10);
    EXPECT_EQ(everyTick->runs(), 2);
}

TEST_F(MonitoringServiceTest, APowerSourceChangeTicksTwiceThreeSecondsApart)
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
    EXPECT_EQ(usb->runs(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.active(QStringLiteral("powerSourceFollowUp")).size() == 1; }, 5000))
        << "the second one is armed once the first is done";
    const auto* followUp = timers.active(QStringLiteral("powerSourceFollowUp")).first();
    EXPECT_EQ(followUp->remaining(), 3000ms);
    EXPECT_EQ(followUp->precision(), TimerFactory::Precision::precise);

    EXPECT_EQ(timers.advance(2999ms), 0);
    QTest::qWait(10);
    EXPECT_EQ(mac->runs(), 2);
    EXPECT_EQ(timers.advance(1ms), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mac->runs() == 3; }, 5000));
    EXPECT_EQ(usb->runs(), 1);
    EXPECT_TRUE(timers.active(QStringLiteral("powerSourceFollowUp")).isEmpty());
}

TEST_F(MonitoringServiceTest, EachPowerSourceChangeGetsItsOwnFollowUp)
{
    auto events = std::make_shared<PowerSupplyEvents>();
    service->setPowerSupplyEvents(events);
    service->start();
    timers.advance(0ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->lastUpdate().has_value(); }, 5000));

    emit events->changed();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return timers.active(QStringLiteral("powerSourceFollowUp")).size() == 1; }, 5000));
    timers.advance(1000ms);
    emit events->changed();
    ASSERT_TRUE(QTest::qWaitFor([&] { return timers.active(QStringLiteral("powerSourceFollowUp")).size() == 2; }, 5000))
        << "a second change does not cancel the first one's follow-up";
    const int before = mac->runs();
    EXPECT_EQ(timers.advance(2000ms), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mac->runs() == before + 1; }, 5000));
    EXPECT_EQ(timers.advance(1000ms), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return mac->runs() == before + 2; }, 5000));
}

TEST_F(MonitoringServiceTest, RefreshNowRereadsTheHandEnteredDevices)
{
    tick();
    auto record = addDevice(QStringLiteral("Power bank"), std::nullopt, DeviceCategory::powerBank);
    const auto done = service->refreshNow();
    ASSERT_TRUE(finishes(done));
    EXPECT_TRUE(service->readings().contains(record->readingKey()));
    EXPECT_EQ(mac->runs(), 1) << "other providers run only when due";
}

}  // namespace
