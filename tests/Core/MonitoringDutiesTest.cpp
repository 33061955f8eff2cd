/*
 * Follows what a monitoring tick does with the providers' readings: it registers this computer,
 * records samples, feeds the alerts and answers queries. Tests give the mac, usb and bt providers
 * their readings, run a tick on a hand-driven clock, and compare the service's in-memory samples
 * with those in the store. Hand-entered levels take another route: recordManualLevel saves at once
 * and leaves the refresh to a later turn of the event loop, so those tests wait for the
 * readingsChanged signal.
 */
#include "Core/MonitoringService.h"

#include "Core/MonitoringTestSupport.h"
#include "Domain/Models/DeviceKey.h"

#include <QSignalSpy>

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
        // Matches on the source key, since the record's name is taken from the reading and can be
        // anything.
        return context.fetch<DeviceRecord>(
            {[](const DeviceRecord& record) { return record.sourceKey() == DeviceKey::macInternal; }, {}});
    }
};

// MARK: Registering this computer (the rules: ThisComputerRegistrationTest)

TEST_F(MonitoringDutiesTest, ATickRegistersThisComputerFromItsReading)
{
    mac->setReadings({reading("mac.battery", macKey, "Portátil de Ana", 30.0, 80.0)});
    tick();
    const auto records = macRecords();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->name(), QStringLiteral("Portátil de Ana"));
    EXPECT_TRUE(settings.hasCompletedSetup());
}

// MARK: Recording samples (the rules: SampleRecorderTest)

TEST_F(MonitoringDutiesTest, AFreshReadingBecomesASampleWithItsProvenance)
{
    // The reading gets a time of its own so that the sample can be shown to carry it:
    // expected.timestamp below comes from here, not from the clock.
    auto full = reading("mac.battery", macKey, "Mac", 45.5, 81.0, timestampFromMSecs(1'699'999'999'000));
    // The calculated source differs from the measured ones around it, so a sample that mixed up
    // the sources of its fields would not match.
    full.batteryPower = SourcedValue::make(-12.0, DataSource::calculated, QStringLiteral("V × A"));
    full.batteryVoltage = SourcedValue::make(12.6, DataSource::measured, QStringLiteral("Batería"));
    full.batteryCurrent = SourcedValue::make(-0.95, DataSource::measured, QStringLiteral("Batería"));
    full.temperature = SourcedValue::make(31.2, DataSource::measured, QStringLiteral("Batería"));
    full.chargingState = ChargingState::charging;
    auto levelOnly = reading("usb.devices", "usb.A", "iPhone", std::nullopt, 50.0);
    // Claims a measured source while holding no value. The sample must not take that claim over,
    // so its source is checked as unavailable below.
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
    // The store and the in-memory list must hold the same samples in the same order.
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
    // Made after the first tick, so its count of 1 belongs to the second tick alone.
    QSignalSpy spy(service.get(), &MonitoringService::recentSamplesChanged);
    tickAfter(30);  // Bluetooth not due; USB due but failing
    // A provider that isn't asked and one that fails both leave their last reading in place.
    EXPECT_TRUE(service->readings().contains("bt.K"));
    EXPECT_TRUE(service->readings().contains("usb.A"));
    EXPECT_EQ(service->recentSamples().size(), 2) << "carried-over readings add nothing";
    EXPECT_EQ(spy.count(), 1) << "observers hear of the recording even when nothing was kept";
    EXPECT_EQ(storedSamples().size(), 2);
    EXPECT_TRUE(storedSamplesOf(handEntered->readingKey()).isEmpty()) << "hand-entered levels are not tick samples";
}

// MARK: Alerts (the rules: AlertDispatcherTest)

TEST_F(MonitoringDutiesTest, ATickHandsItsReadingsToTheAlerts)
{
    // The event must be stored even with notifications switched off.
    settings.setNotificationsEnabled(false);
    // A first tick at 10 W raises nothing; the jump to 120 W one second later gives the single
    // event, stamped with that second tick's time.
    mac->setReadings({reading("mac.battery", macKey, "Mac", 10.0)});
    tick();
    mac->setReadings({reading("mac.battery", macKey, "Mac", 120.0)});
    tickAfter(1);
    const auto events = stored<AlertEventRecord>();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]->kind(), AlertKind::highPower);
    EXPECT_EQ(events[0]->timestamp(), clock.now());
}

// MARK: Hand-entered levels and queries

TEST_F(MonitoringDutiesTest, RecordingAHandEnteredLevelStoresItAndRefreshes)
{
    auto bank = addDevice(QStringLiteral("Power bank"), std::nullopt, DeviceCategory::powerBank);
    tick();
    // Taken after the first tick, so the last check can show that the refresh ran the provider
    // exactly once more.
    const int macRuns = mac->runs();
    QSignalSpy readingsSpy(service.get(), &MonitoringService::readingsChanged);

    // Moves the clock so that the level's time stamp can be told from the first tick's.
    clock.advance(10);
    service->recordManualLevel(*bank, 42.0);
    EXPECT_EQ(bank->manualBatteryLevel(), 42.0);
    EXPECT_EQ(bank->manualUpdatedAt(), clock.now());
    // Nothing is pending, so the call has saved the level and its sample before returning.
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(readingsSpy.count(), 0) << "the refresh runs after the call returns";

    PowerSample expected;
    expected.timestamp = clock.now();
    expected.deviceKey = bank->readingKey();
    expected.deviceName = QStringLiteral("Power bank");
    expected.batteryLevel = 42.0;
    expected.batteryLevelSource = DataSource::manual;
    EXPECT_EQ(storedSamples(), QList<PowerSample>{expected});
    // The sample went to the store alone; the in-memory list stays empty.
    EXPECT_TRUE(service->recentSamples().isEmpty());

    // Spins the event loop, for 5 s at most, until the refresh has run.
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
    // Clearing is a change too and gets a new time stamp, but there is no value to put in a
    // sample.
    service->recordManualLevel(*bank, std::nullopt);
    EXPECT_FALSE(bank->manualBatteryLevel());
    EXPECT_EQ(bank->manualUpdatedAt(), clock.now());
    // The earlier 70 was set on the record directly, and the tick doesn't sample hand-entered
    // levels, so no sample from before is in the way.
    EXPECT_TRUE(storedSamples().isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return readingsSpy.count() == 1; }, 5000));
    EXPECT_FALSE(service->reading(*bank)->batteryLevel.value);
}

TEST_F(MonitoringDutiesTest, ReadingOfARegisteredDeviceGoesThroughItsReadingKey)
{
    // Three cases: the bank has no source key, so its reading key is "manual." plus its id; the
    // phone is linked to usb.A; the iPad is linked to a key that no provider returns, so it has no
    // reading.
    auto bank = addDevice(QStringLiteral("Power bank"), std::nullopt, DeviceCategory::powerBank);
    auto phone = addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.A"));
    auto gone = addDevice(QStringLiteral("iPad"), QStringLiteral("usb.gone"));
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone de Ana")});
    tick();
    ASSERT_TRUE(service->reading(*bank));
    EXPECT_EQ(service->reading(*bank)->deviceKey, QStringLiteral("manual.") + DeviceKey::uuidText(bank->id()));
    EXPECT_EQ(service->reading(*bank)->providerID, QStringLiteral("manual"));
    // The reading keeps the detected name, not the registered "iPhone".
    EXPECT_EQ(service->reading(*phone)->name, QStringLiteral("iPhone de Ana"));
    EXPECT_FALSE(service->reading(*gone));
}

TEST_F(MonitoringDutiesTest, UnregisteredDetectionsAreUnlinkedNonManualReadingsByPlainNameOrder)
{
    addDevice(QStringLiteral("Power bank"), std::nullopt, DeviceCategory::powerBank);
    // Linked by key alone: neither its name nor its category fits the "iPhone" detected as usb.C.
    auto linked = addDevice(QStringLiteral("Cualquier nombre"), QStringLiteral("usb.C"), DeviceCategory::charger);
    // Has the same name as the usb.B detection but no key, so that detection still counts as
    // unregistered.
    auto unlinked = addDevice(QStringLiteral("iPad"), std::nullopt);
    usb->setReadings({reading("usb.devices", "usb.B", "iPad"), reading("usb.devices", "usb.A", "Apple Watch"),
                      reading("usb.devices", "usb.C", "iPhone")});
    bt->setReadings({reading("bluetooth.hid", "bt.K", "apple keyboard")});
    mac->setReadings({reading("mac.battery", macKey, "Mac")});
    tick();

    QStringList names;
    for (const auto& detection : service->unregisteredDetections(stored<DeviceRecord>()))
        names.append(detection.name);
    // Plain order puts capitals before small letters, so "Apple Watch" precedes "apple keyboard";
    // ignoring case, the k would go before the W.
    EXPECT_EQ(names, (QStringList{"Apple Watch", "apple keyboard", "iPad"})) << "this Mac was registered by the tick";

    names.clear();
    // With just these two records passed, the Mac's reading shows up, between "Apple Watch" and
    // "apple keyboard" because M sorts before a small a. The power bank's record is left out as
    // well, yet its reading isn't listed, because it is manual.
    for (const auto& detection : service->unregisteredDetections({linked, unlinked}))
        names.append(detection.deviceKey);
    EXPECT_EQ(names, (QStringList{"usb.A", macKey, "bt.K", "usb.B"}));
}

}  // namespace
