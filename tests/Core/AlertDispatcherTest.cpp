/*
 * Drives the dispatcher from readings to results: alerts saved in the store, lines in the log and
 * messages handed to a fake notification center. The power and battery tests dispatch twice, first
 * with a value on the quiet side of the threshold and then with one across it, moving the time in
 * between. The stale-device tests dispatch once and depend on the device list passed along with
 * the readings. The fixture owns the whole chain, and its members build on one another in the
 * order they are declared.
 */
#include "Core/AlertDispatcher.h"

#include "Core/MonitoringTestSupport.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/ProviderId.h"

#include <gtest/gtest.h>

using namespace MonitoringTest;

namespace {

const QString macKey = DeviceKey::macInternal;

// Keyed by device, so of two readings with the same key the later one in the list wins.
QHash<QString, DeviceReading> readingsOf(const QList<DeviceReading>& readings)
{
    QHash<QString, DeviceReading> result;
    for (const auto& reading : readings)
        result.insert(reading.deviceKey, reading);
    return result;
}

// A dispatcher over an in-memory store, settings in a temporary file and a
// notification center that answers from the event loop.
class AlertDispatcherTest : public ::testing::Test {
protected:
    AlertDispatcherTest() : notifications(makeCenter()) {}

    // Keeps a plain pointer to the fake before ownership passes on, so tests can look at what was
    // posted. The pointer is good only while the notification service keeps the fake alive.
    std::unique_ptr<NotificationCenter> makeCenter()
    {
        auto fake = std::make_unique<FakeCenter>();
        center = fake.get();
        return fake;
    }
    // Leaving out the devices means they could not be read, which is not the same as an empty
    // list. A failed assertion here ends this helper, not the test that called it.
    void dispatch(const QList<DeviceReading>& readings, const AlertDispatcher::DeviceList& devices = std::nullopt)
    {
        ASSERT_TRUE(finishes(dispatcher.dispatch(now, readingsOf(readings), devices)));
    }
    // A source key makes a registered device; std::nullopt makes a hand entry. The record is saved
    // at once, so later changes to it need a save of their own.
    std::shared_ptr<DeviceRecord> addDevice(const QString& name, std::optional<QString> sourceKey)
    {
        auto record = std::make_shared<DeviceRecord>(name, QString(), QString(), DeviceCategory::other,
                                                     std::move(sourceKey), clock);
        context.insert(record);
        context.save();
        return record;
    }
    // Gives one key per event, so a repeated alert shows up as a repeated key. Sorting frees the
    // tests from the order in which the store returns events.
    QStringList alertKeys(AlertKind kind)
    {
        QStringList keys;
        for (const auto& event : context.fetch<AlertEventRecord>()) {
            if (event->kind() == kind)
                keys.append(event->deviceKey());
        }
        keys.sort();
        return keys;
    }

    QTemporaryDir dir;
    PreferenceStore prefs{dir.filePath(QStringLiteral("prefs.plist"))};
    AppSettings settings{prefs};
    std::unique_ptr<StoreContainer> container = StoreContainer::openInMemory();
    StoreContext& context = container->mainContext();
    // Has to stay above the notification service: makeCenter sets it while that member is being
    // built, and a later declaration would reset it to null.
    FakeCenter* center = nullptr;
    NotificationService notifications;
    ManualClock clock;
    // Tests move this value by hand; the clock itself stays where it started.
    Timestamp now = clock.now();
    AlertDispatcher dispatcher{context, settings, notifications};
};

}  // namespace

TEST_F(AlertDispatcherTest, AnAlertIsStoredLoggedAndPosted)
{
    ASSERT_TRUE(finishes(notifications.refreshStatus()));
    // 10 W is under the default limit of 90 W and 120 W is over it, so the alert belongs to the
    // second dispatch and carries its time.
    dispatch({reading("mac.battery", macKey, "Mac", 10.0)});
    LogCapture log;
    now = addSeconds(now, 1);
    dispatch({reading("mac.battery", macKey, "Mac", 120.0)});

    const auto events = context.fetch<AlertEventRecord>();
    ASSERT_EQ(events.size(), 1);
    EXPECT_EQ(events[0]->kind(), AlertKind::highPower);
    EXPECT_EQ(events[0]->deviceKey(), macKey);
    EXPECT_EQ(events[0]->timestamp(), now);
    EXPECT_FALSE(events[0]->isRead());
    // The dispatcher has saved the event itself; the test makes no save.
    EXPECT_FALSE(context.hasChanges());
    EXPECT_EQ(log.count("alerts", QStringLiteral("Alerta highPower · <private>")), 1);
    ASSERT_EQ(center->added.size(), 1) << "posted before the dispatch finishes";
    EXPECT_EQ(center->added[0].body, events[0]->message());
}

TEST_F(AlertDispatcherTest, AlertsAreStoredButNotPostedWhenNotificationsAreOff)
{
    ASSERT_TRUE(finishes(notifications.refreshStatus()));
    // Switched off after the status was refreshed as in the test above, so the setting is what
    // keeps the alert from being posted.
    settings.setNotificationsEnabled(false);
    dispatch({reading("mac.battery", macKey, "Mac", 10.0)});
    now = addSeconds(now, 1);
    dispatch({reading("mac.battery", macKey, "Mac", 120.0)});
    EXPECT_EQ(alertKeys(AlertKind::highPower), QStringList{macKey});
    EXPECT_FALSE(context.hasChanges());
    EXPECT_TRUE(center->added.isEmpty());
}

TEST_F(AlertDispatcherTest, StaleCandidatesAreRegisteredDevicesGoneQuietAndDatedHandEntries)
{
    // This kind is off by default. The default limit is 24 hours, so a device last seen two days,
    // or 48 hours, ago is well past it.
    settings.setAlert(AlertKind::staleDevice, true);
    const Timestamp twoDaysAgo = addSeconds(now, -2 * 86400.0);
    auto quiet = addDevice(QStringLiteral("iPad"), QStringLiteral("usb.quiet"));
    quiet->setLastSeenAt(twoDaysAgo);
    // Just as old as the quiet one, but it has a reading in this dispatch and so is not stale.
    auto live = addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.live"));
    live->setLastSeenAt(twoDaysAgo);
    // Without a last-seen date there is no age to measure, so no alert is due.
    addDevice(QStringLiteral("Nunca visto"), QStringLiteral("usb.never"));
    auto dated = addDevice(QStringLiteral("Reloj"), std::nullopt);
    dated->setManualUpdatedAt(twoDaysAgo);
    dated->setManualBatteryLevel(90);
    addDevice(QStringLiteral("Sin fecha"), std::nullopt);
    context.save();

    dispatch({reading("usb.devices", "usb.live", "iPhone")}, context.fetch<DeviceRecord>());
    EXPECT_EQ(alertKeys(AlertKind::staleDevice), (QStringList{dated->readingKey(), "usb.quiet"}));
}

TEST_F(AlertDispatcherTest, NoStaleDeviceWhenTheDevicesCouldNotBeRead)
{
    settings.setAlert(AlertKind::staleDevice, true);
    auto quiet = addDevice(QStringLiteral("iPad"), QStringLiteral("usb.quiet"));
    quiet->setLastSeenAt(addSeconds(now, -2 * 86400.0));
    context.save();
    // The quiet device would be reported if the list were passed; std::nullopt alone makes the
    // difference.
    dispatch({}, std::nullopt);
    EXPECT_TRUE(alertKeys(AlertKind::staleDevice).isEmpty());
}

TEST_F(AlertDispatcherTest, HandEnteredReadingsNeverReachTheAlertEngine)
{
    const auto handEntered = [](double level) {
        return reading(ProviderId::manual, QStringLiteral("manual.watch"), QStringLiteral("Reloj"), std::nullopt,
                       level);
    };
    // Both devices fall from 50 to 10 percent, past the default limit of 20, yet just the USB one
    // may raise an alert.
    dispatch({reading("usb.devices", "usb.A", "iPhone", std::nullopt, 50.0), handEntered(50)});
    now = addSeconds(now, 15);
    dispatch({reading("usb.devices", "usb.A", "iPhone", std::nullopt, 10.0), handEntered(10)});
    EXPECT_EQ(alertKeys(AlertKind::lowBattery), QStringList{"usb.A"});
}
