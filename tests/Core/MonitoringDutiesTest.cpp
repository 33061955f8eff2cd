#include "Core/MonitoringService.h"

#include "Core/MonitoringTestSupport.h"
#include "Data/HistoryRepository.h"
#include "Domain/Models/DeviceKey.h"

#include <QSignalSpy>

#include <climits>

using namespace MonitoringTest;

namespace {

const QString macKey = DeviceKey::macInternal;

class MonitoringDutiesTest : public MonitoringFixture {
protected:
    QList<PowerSample> storedSamplesOf(const QString& key)
    {
        QList<PowerSample> result;
        for (const auto& sample : storedSamples()) {
            if (sample.deviceKey == key)
                result.append(sample);
        }
        return result;
    }
    QList<std::shared_ptr<DeviceRecord>> macRecords()
    {
        return context.fetch<DeviceRecord>(
            {[](const DeviceRecord& record) { return record.sourceKey() == DeviceKey::macInternal; }, {}});
    }
    QStringList alertKeys(AlertKind kind)
    {
        QStringList keys;
        for (const auto& event : stored<AlertEventRecord>()) {
            if (event->kind() == kind)
                keys.append(event->deviceKey());
        }
        keys.sort();
        return keys;
    }
    void storeSample(Timestamp time, const QString& key)
    {
        PowerSample sample;
        sample.timestamp = time;
        sample.deviceKey = key;
        sample.deviceName = key;
        sample.inputPower = 5;
        sample.inputPowerSource = DataSource::measured;
        HistoryRepository history(context);
        history.insert({sample});
        history.save();
    }
};

// MARK: Registering this computer

TEST_F(MonitoringDutiesTest, ThisMacIsRegisteredOnceAndNeverAgainAfterTheUserDeletesIt)
{
    mac->setReadings({reading("mac.battery", macKey, "Portátil de Ana", 30.0, 80.0)});
    tick();

    const auto records = macRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->name(), QStringLiteral("Portátil de Ana"));
    EXPECT_EQ(records[0]->manufacturer(), QStringLiteral("—"));  // the reading names no maker
    EXPECT_EQ(records[0]->model(), QStringLiteral("Mac"));
    EXPECT_EQ(records[0]->category(), DeviceCategory::computer);
    EXPECT_TRUE(settings.hasCompletedSetup());
    EXPECT_NE(records[0]->rowID(), 0) << "saved";

    tickAfter(1);
    EXPECT_EQ(macRecords().size(), 1);

    context.deleteRecord(records[0]);
    context.save();
    tickAfter(1);
    EXPECT_TRUE(macRecords().isEmpty());
}

TEST_F(MonitoringDutiesTest, AnExistingMacRecordIsKeptAndTheSetupFlagStaysOff)
{
    addDevice(QStringLiteral("Mi Mac"), macKey, DeviceCategory::computer);
    auto withModel = reading("mac.battery", macKey, "Portátil", 30.0);
    withModel.model = QStringLiteral("ThinkPad X1");
    mac->setReadings({withModel});
    tick();
    ASSERT_EQ(macRecords().size(), 1);
    EXPECT_EQ(macRecords()[0]->name(), QStringLiteral("Mi Mac"));
    EXPECT_FALSE(settings.hasCompletedSetup());
}

TEST_F(MonitoringDutiesTest, TheReadingsModelNamesTheRegisteredMac)
{
    auto withModel = reading("mac.battery", macKey, "Portátil", 30.0);
    withModel.model = QStringLiteral("ThinkPad X1");
    mac->setReadings({withModel});
    tick();
    ASSERT_EQ(macRecords().size(), 1);
    EXPECT_EQ(macRecords()[0]->model(), QStringLiteral("ThinkPad X1"));
}

// MARK: Recording samples

TEST_F(MonitoringDutiesTest, AFreshReadingBecomesASampleWithItsProvenance)
{
    auto full = reading("mac.battery", macKey, "Mac", 45.5, 81.0, timestampFromMSecs(1'699'999'999'000));
    full.batteryPower = SourcedValue::make(-12.0, DataSource::calculated, QStringLiteral("V × A"));
    full.batteryVoltage = SourcedValue::make(12.6, DataSource::measured, QStringLiteral("Batería"));
    full.batteryCurrent = SourcedValue::make(-0.95, DataSource::measured, QStringLiteral("Batería"));
    full.temperature = SourcedValue::make(31.2, DataSource::measured, QStringLiteral("Batería"));
    full.chargingState = ChargingState::charging;
    auto levelOnly = reading("usb.devices", "usb.A", "iPhone", std::nullopt, 50.0);
    levelOnly.inputPower = SourcedValue{std::nullopt, DataSource::measured, QStringLiteral("sin valor")};
    mac->setReadings({full});
    usb->setReadings({levelOnly, reading("usb.devices", "usb.B", "iPad")});  // iPad: nothing to record
    tick();

    PowerSample expected;
    expected.timestamp = full.timestamp;
    expected.deviceKey = macKey;
    expected.deviceName = QStringLiteral("Mac");
    expected.inputPower = 45.5;
    expected.inputPowerSource = DataSource::measured;
    expected.batteryPower = -12.0;
    expected.batteryPowerSource = DataSource::calculated;
    expected.batteryLevel = 81.0;
    expected.batteryLevelSource = DataSource::measured;
    expected.voltage = 12.6;
    expected.current = -0.95;
    expected.temperature = 31.2;
    expected.chargingState = ChargingState::charging;

    ASSERT_EQ(service->recentSamples().size(), 2);
    EXPECT_EQ(service->recentSamples()[0], expected);
    const PowerSample& phone = service->recentSamples()[1];
    EXPECT_EQ(phone.deviceKey, QStringLiteral("usb.A"));
    EXPECT_EQ(phone.inputPowerSource, DataSource::unavailable) << "no value, no provenance";
    EXPECT_EQ(storedSamples(), service->recentSamples());
    EXPECT_TRUE(service->readings().contains("usb.B")) << "shown, though never recorded";
    EXPECT_FALSE(context.hasChanges());
}

TEST_F(MonitoringDutiesTest, OnlyReadingsReturnedInThisTickAreRecorded)
{
    bt->setReadings({reading("bluetooth.hid", "bt.K", "Teclado", std::nullopt, 70.0)});
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone", 5.0)});
    auto handEntered = addDevice(QStringLiteral("Power bank"), std::nullopt, DeviceCategory::powerBank);
    handEntered->setManualBatteryLevel(60);
    context.save();
    tick();
    EXPECT_EQ(storedSamplesOf("bt.K").size(), 1);

    usb->failWith(QStringLiteral("fallo"));
    QSignalSpy spy(service.get(), &MonitoringService::recentSamplesChanged);
    tickAfter(30);  // Bluetooth not due; USB due but failing
    EXPECT_TRUE(service->readings().contains("bt.K"));
    EXPECT_TRUE(service->readings().contains("usb.A"));
    EXPECT_EQ(service->recentSamples().size(), 2) << "carried-over readings add nothing";
    EXPECT_EQ(spy.count(), 1) << "observers hear of the recording even when nothing was kept";
    EXPECT_EQ(storedSamples().size(), 2);
    EXPECT_TRUE(storedSamplesOf(handEntered->readingKey()).isEmpty()) << "hand-entered levels are not tick samples";
}

TEST_F(MonitoringDutiesTest, TheStoreThrottleIsTheLargerOfThirtySecondsAndTheInterval)
{
    struct Case {
        double interval;
        double gap;
        int stored;
    };
    const QList<Case> cases{
        {5, 29.499, 1}, {5, 29.5, 2}, {60, 59.499, 1}, {60, 59.5, 2}, {0, 29.5, 2}, {-5, 29.499, 1},
    };
    int index = 0;
    for (const auto& c : cases) {
        settings.setRefreshInterval(c.interval);
        service = makeService();
        const QString key = QStringLiteral("meter.case") + QString::number(index++);
        mac->setReadings({reading("mac.battery", key, "Medidor", 5.0)});
        tick();
        tickAfter(c.gap);
        EXPECT_EQ(storedSamplesOf(key).size(), c.stored) << c.interval << " " << c.gap;
        EXPECT_EQ(service->recentSamples().size(), 2) << "the live window keeps both";
    }
}

TEST_F(MonitoringDutiesTest, EveryKeptSampleGoesLiveWhileTheStoreGetsOnePerGapPerDevice)
{
    settings.setRefreshInterval(5);
    const auto first = reading("mac.battery", "meter.A", "A", 30.0);
    const auto second = reading("mac.battery", "meter.B", "B", std::nullopt, 40.0);
    mac->setReadings({first});
    tick();
    tickAfter(5);
    mac->setReadings({first, second});
    for (int i = 0; i < 5; ++i)
        tickAfter(5);
    // A stored at 0 and 30 s; B, first seen at 10 s, at 10 s only.
    EXPECT_EQ(storedSamplesOf("meter.A").size(), 2);
    EXPECT_EQ(storedSamplesOf("meter.B").size(), 1);
    tickAfter(10);  // 40 s: B is due again from 39.5 s, A only from 59.5 s
    EXPECT_EQ(storedSamplesOf("meter.A").size(), 2);
    EXPECT_EQ(storedSamplesOf("meter.B").size(), 2);
    EXPECT_EQ(service->recentSamples().size(), 8 + 6);
}

TEST_F(MonitoringDutiesTest, TheLiveWindowKeepsTheLastHour)
{
    storeSample(addSeconds(clock.now(), -3601), QStringLiteral("usb.old"));
    storeSample(addSeconds(clock.now(), -100), QStringLiteral("usb.recent"));
    service->start();
    ASSERT_EQ(service->recentSamples().size(), 1);
    EXPECT_EQ(service->recentSamples()[0].deviceKey, QStringLiteral("usb.recent"));
    timers.advance(std::chrono::milliseconds(0));
    ASSERT_TRUE(QTest::qWaitFor([&] { return service->lastUpdate().has_value(); }, 5000));

    clock.advance(3500);
    mac->setReadings({reading("mac.battery", macKey, "Mac", 30.0, std::nullopt, clock.now())});
    tick();
    EXPECT_EQ(service->recentSamples().size(), 2);
    clock.advance(1);
    mac->setReadings({reading("mac.battery", macKey, "Mac", 31.0, std::nullopt, clock.now())});
    tick();
    ASSERT_EQ(service->recentSamples().size(), 2) << "the stored sample aged out";
    EXPECT_EQ(service->recentSamples()[0].deviceKey, macKey);
}

TEST_F(MonitoringDutiesTest, ClearingTheLiveWindowDropsEverySampleAndLaterTicksStartAfresh)
{
    mac->setReadings({reading("mac.battery", macKey, "Mac", 30.0, std::nullopt, clock.now())});
    tick();
    ASSERT_EQ(service->recentSamples().size(), 1);

    QSignalSpy spy(service.get(), &MonitoringService::recentSamplesChanged);
    service->clearRecentSamples();
    EXPECT_TRUE(service->recentSamples().isEmpty());
    EXPECT_EQ(spy.count(), 1);
    service->clearRecentSamples();
    EXPECT_EQ(spy.count(), 1) << "an empty window has nothing to announce";

    clock.advance(5);
    mac->setReadings({reading("mac.battery", macKey, "Mac", 31.0, std::nullopt, clock.now())});
    tick();
    ASSERT_EQ(service->recentSamples().size(), 1);
    EXPECT_EQ(service->recentSamples()[0].inputPower, 31.0);
}

TEST_F(MonitoringDutiesTest, LastSeenTimesAreWrittenAtMostOncePerMinute)
{
    struct Case {
        double secondTick;
        bool writesAgain;
    };
    for (const auto& c : {Case{60, false}, Case{60.5, true}}) {
        service = makeService();
        const QString key = QStringLiteral("usb.") + QString::number(c.secondTick);
        auto record = addDevice(QStringLiteral("iPhone"), key, DeviceCategory::smartphone);
        auto phone = reading("usb.devices", key, "iPhone", std::nullopt, 40.0);
        phone.symbolName = QStringLiteral("iphone");
        usb->setReadings({phone});
        const Timestamp first = clock.now();
        tick();
        EXPECT_EQ(record->lastSeenAt(), first);
        EXPECT_EQ(record->symbolName(), QStringLiteral("iphone"));
        EXPECT_FALSE(context.hasChanges());

        tickAfter(c.secondTick);
        EXPECT_EQ(storedSamplesOf(key).size(), 2);
        EXPECT_EQ(record->lastSeenAt(), c.writesAgain ? clock.now() : first) << c.secondTick;
    }
}

TEST_F(MonitoringDutiesTest, LastSeenIsLeftAloneWhenNoSampleIsStored)
{
    auto record = addDevice(QStringLiteral("iPad"), QStringLiteral("usb.B"), DeviceCategory::tablet);
    record->setSymbolName(QStringLiteral("mío"));
    context.save();
    auto tablet = reading("usb.devices", "usb.B", "iPad");
    tablet.symbolName = QStringLiteral("ipad");
    usb->setReadings({tablet});
    tick();
    EXPECT_FALSE(record->lastSeenAt());

    usb->setReadings({reading("usb.devices", "usb.B", "iPad", 3.0)});
    tickAfter(15);
    EXPECT_EQ(record->lastSeenAt(), clock.now());
    EXPECT_EQ(record->symbolName(), QStringLiteral("mío")) << "a symbol of its own is kept";
}

// MARK: Alerts

TEST_F(MonitoringDutiesTest, AnAlertIsStoredLoggedAndPosted)
{
    ASSERT_TRUE(finishes(notifications.refreshStatus()));
    mac->setReadings({reading("mac.battery", macKey, "Mac", 10.0)});
    tick();
    LogCapture log;
    mac->setReadings({reading("mac.battery", macKey, "Mac", 120.0)});
    tickAfter(1);

    const auto events = stored<AlertEventRecord>();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]->kind(), AlertKind::highPower);
    EXPECT_EQ(events[0]->deviceKey(), macKey);
    EXPECT_EQ(events[0]->timestamp(), clock.now());
    EXPECT_FALSE(events[0]->isRead());
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(log.count("alerts", QStringLiteral("Alerta highPower · <private>")), 1);
    ASSERT_EQ(center->added.size(), 1);
    EXPECT_EQ(center->added[0].body, events[0]->message());
}

TEST_F(MonitoringDutiesTest, AlertsAreNotPostedWhenNotificationsAreOff)
{
    ASSERT_TRUE(finishes(notifications.refreshStatus()));
    settings.setNotificationsEnabled(false);
    mac->setReadings({reading("mac.battery", macKey, "Mac", 10.0)});
    tick();
    mac->setReadings({reading("mac.battery", macKey, "Mac", 120.0)});
    tickAfter(1);
    EXPECT_EQ(alertKeys(AlertKind::highPower), QStringList{macKey});
    QTest::qWait(10);
    EXPECT_TRUE(center->added.isEmpty());
}

TEST_F(MonitoringDutiesTest, StaleCandidatesAreRegisteredDevicesGoneQuietAndDatedHandEntries)
{
    settings.setAlert(AlertKind::staleDevice, true);
    const Timestamp twoDaysAgo = addSeconds(clock.now(), -2 * 86400.0);
    auto quiet = addDevice(QStringLiteral("iPad"), QStringLiteral("usb.quiet"));
    quiet->setLastSeenAt(twoDaysAgo);
    auto live = addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.live"));
    live->setLastSeenAt(twoDaysAgo);
    addDevice(QStringLiteral("Nunca visto"), QStringLiteral("usb.never"));
    auto dated = addDevice(QStringLiteral("Reloj"), std::nullopt);
    dated->setManualUpdatedAt(twoDaysAgo);
    dated->setManualBatteryLevel(90);
    addDevice(QStringLiteral("Sin fecha"), std::nullopt);
    context.save();
    usb->setReadings({reading("usb.devices", "usb.live", "iPhone")});
    tick();

    EXPECT_EQ(alertKeys(AlertKind::staleDevice), (QStringList{dated->readingKey(), "usb.quiet"}));
}

TEST_F(MonitoringDutiesTest, HandEnteredReadingsNeverReachTheAlertEngine)
{
    auto watch = addDevice(QStringLiteral("Reloj"), std::nullopt, DeviceCategory::smartwatch);
    watch->setManualBatteryLevel(50);
    context.save();
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone", std::nullopt, 50.0)});
    tick();
    watch->setManualBatteryLevel(10);
    context.save();
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone", std::nullopt, 10.0)});
    tickAfter(15);
    EXPECT_EQ(service->reading(*watch)->batteryLevel.value, 10.0);
    EXPECT_EQ(alertKeys(AlertKind::lowBattery), QStringList{"usb.A"});
}

// MARK: Purging

TEST_F(MonitoringDutiesTest, ThePurgeRunsAtTheFirstTickThenAfterMoreThanSixHours)
{
    const QString old = QStringLiteral("usb.old");
    storeSample(addSeconds(clock.now(), -91 * 86400.0), old);
    storeSample(addSeconds(clock.now(), -89 * 86400.0), QStringLiteral("usb.kept"));
    tick();
    EXPECT_TRUE(storedSamplesOf(old).isEmpty());
    EXPECT_EQ(storedSamplesOf("usb.kept").size(), 1);

    storeSample(addSeconds(clock.now(), -91 * 86400.0), old);
    tickAfter(21600);
    EXPECT_EQ(storedSamplesOf(old).size(), 1) << "exactly 6 h later: not yet";
    tickAfter(0.5);
    EXPECT_TRUE(storedSamplesOf(old).isEmpty());
}

TEST_F(MonitoringDutiesTest, ARetentionOfNoDaysOrOfAbsurdlyManyNeverEmptiesTheHistory)
{
    for (const int days : {0, -1, INT_MIN, INT_MAX}) {
        settings.setRetentionDays(days);
        service = makeService();
        storeSample(addSeconds(clock.now(), -1), QStringLiteral("usb.") + QString::number(days));
        storeSample(addSeconds(clock.now(), -400 * 86400.0), QStringLiteral("usb.old") + QString::number(days));
        tick();
        EXPECT_EQ(storedSamplesOf(QStringLiteral("usb.") + QString::number(days)).size(), 1) << days;
        EXPECT_EQ(storedSamplesOf(QStringLiteral("usb.old") + QString::number(days)).size(), 1) << days;
    }
}

TEST_F(MonitoringDutiesTest, AlertEventsAreNeverPurged)
{
    settings.setRetentionDays(1);
    const AlertTrigger trigger{AlertKind::lowBattery, "usb.A", "iPhone", "iPhone está al 5 %.",
                               addSeconds(clock.now(), -30 * 86400.0)};
    context.insert(std::make_shared<AlertEventRecord>(trigger));
    context.save();
    tick();
    EXPECT_EQ(stored<AlertEventRecord>().size(), 1);
}

// MARK: Hand-entered levels and queries

TEST_F(MonitoringDutiesTest, RecordingAHandEnteredLevelStoresItAndRefreshes)
{
    auto bank = addDevice(QStringLiteral("Power bank"), std::nullopt, DeviceCategory::powerBank);
    tick();
    const int macRuns = mac->runs();
    QSignalSpy readingsSpy(service.get(), &MonitoringService::readingsChanged);

    clock.advance(10);
    service->recordManualLevel(*bank, 42.0);
    EXPECT_EQ(bank->manualBatteryLevel(), 42.0);
    EXPECT_EQ(bank->manualUpdatedAt(), clock.now());
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(readingsSpy.count(), 0) << "the refresh runs after the call returns";

    PowerSample expected;
    expected.timestamp = clock.now();
    expected.deviceKey = bank->readingKey();
    expected.deviceName = QStringLiteral("Power bank");
    expected.batteryLevel = 42.0;
    expected.batteryLevelSource = DataSource::manual;
    EXPECT_EQ(storedSamples(), QList<PowerSample>{expected});
    EXPECT_TRUE(service->recentSamples().isEmpty());

    ASSERT_TRUE(QTest::qWaitFor([&] { return readingsSpy.count() == 1; }, 5000));
    EXPECT_EQ(service->reading(*bank)->batteryLevel.value, 42.0);
    EXPECT_EQ(mac->runs(), macRuns + 1);
}

TEST_F(MonitoringDutiesTest, ClearingAHandEnteredLevelStoresNoSampleButStillRefreshes)
{
    auto bank = addDevice(QStringLiteral("Power bank"), std::nullopt, DeviceCategory::powerBank);
    bank->setManualBatteryLevel(70);
    context.save();
    tick();
    QSignalSpy readingsSpy(service.get(), &MonitoringService::readingsChanged);

    clock.advance(5);
    service->recordManualLevel(*bank, std::nullopt);
    EXPECT_FALSE(bank->manualBatteryLevel());
    EXPECT_EQ(bank->manualUpdatedAt(), clock.now());
    EXPECT_TRUE(storedSamples().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return readingsSpy.count() == 1; }, 5000));
    EXPECT_FALSE(service->reading(*bank)->batteryLevel.value);
}

TEST_F(MonitoringDutiesTest, ReadingOfARegisteredDeviceGoesThroughItsReadingKey)
{
    auto bank = addDevice(QStringLiteral("Power bank"), std::nullopt, DeviceCategory::powerBank);
    auto phone = addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.A"));
    auto gone = addDevice(QStringLiteral("iPad"), QStringLiteral("usb.gone"));
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone de Ana")});
    tick();
    ASSERT_TRUE(service->reading(*bank));
    EXPECT_EQ(service->reading(*bank)->deviceKey, QStringLiteral("manual.") + DeviceKey::uuidText(bank->id()));
    EXPECT_EQ(service->reading(*bank)->providerID, QStringLiteral("manual"));
    EXPECT_EQ(service->reading(*phone)->name, QStringLiteral("iPhone de Ana"));
    EXPECT_FALSE(service->reading(*gone));
}

TEST_F(MonitoringDutiesTest, UnregisteredDetectionsAreUnlinkedNonManualReadingsByPlainNameOrder)
{
    addDevice(QStringLiteral("Power bank"), std::nullopt, DeviceCategory::powerBank);
    auto linked = addDevice(QStringLiteral("Cualquier nombre"), QStringLiteral("usb.C"), DeviceCategory::charger);
    auto unlinked = addDevice(QStringLiteral("iPad"), std::nullopt);
    usb->setReadings({reading("usb.devices", "usb.B", "iPad"), reading("usb.devices", "usb.A", "Apple Watch"),
                      reading("usb.devices", "usb.C", "iPhone")});
    bt->setReadings({reading("bluetooth.hid", "bt.K", "apple keyboard")});
    mac->setReadings({reading("mac.battery", macKey, "Mac")});
    tick();

    QStringList names;
    for (const auto& detection : service->unregisteredDetections(stored<DeviceRecord>()))
        names.append(detection.name);
    EXPECT_EQ(names, (QStringList{"Apple Watch", "apple keyboard", "iPad"})) << "this Mac was registered by the tick";

    names.clear();
    for (const auto& detection : service->unregisteredDetections({linked, unlinked}))
        names.append(detection.deviceKey);
    EXPECT_EQ(names, (QStringList{"usb.A", macKey, "bt.K", "usb.B"}));
}

}  // namespace
