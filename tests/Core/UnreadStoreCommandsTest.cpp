/*
 * Breaks reads or writes of a store on disk while commands, registration and monitoring rounds run
 * over it, then checks that nothing was written on the strength of a failed read. A test first
 * builds a sound state, turns a fault on, runs the operation and counts rows in the file. Several
 * then lift the fault and repeat the call to show that the work resumes. The rows are counted over
 * a separate connection, so they show what was really saved, while hasChanges() on the context
 * shows whether a failed operation left something pending.
 */
#include "Core/AppSettings.h"
#include "Core/ChargerCommands.h"
#include "Core/DeviceCommands.h"
#include "Core/MonitoringService.h"
#include "Core/ThisComputerRegistration.h"

#include "Core/CommandTestSupport.h"
#include "Core/MonitoringTestSupport.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/DeviceReading.h"
#include "Platform/PreferenceStore.h"
#include "Support/FaultyStoreFiles.h"
#include "Support/ManualClock.h"

#include <SQLiteCpp/SQLiteCpp.h>

// Commands that read the store to decide what to write: when the read
// fails they write nothing (no second port record, no second device) and
// say so; a read they can do without does not stop them. The reads fail
// while the store still takes writes, as with a table another program
// broke: a failed read must not pass for "none".

namespace {

// The port names matter to the tests: C1 is looked up again, both in SQL and through the charger's
// assignment.
GenericChargerSpec twoPorts()
{
    return {85, {{"C1", PortType::usbC, 65}, {"C2", PortType::usbC, 20}}, ChargerStyle::desk};
}

DeviceReading thisComputer()
{
    DeviceReading reading;
    reading.providerID = QStringLiteral("mac.battery");
    reading.deviceKey = DeviceKey::macInternal;
    reading.name = QStringLiteral("Portátil");
    reading.batteryLevel = SourcedValue::make(80, DataSource::measured, QStringLiteral("Batería"));
    return reading;
}

class UnreadStoreCommandsTest : public ::testing::Test {
protected:
    QString path() const { return folder.filePath(QStringLiteral("Ohmcrest.store")); }
    // Opens its own read-only connection for each count, so unsaved objects in the context are not
    // included. The default condition "1" is true for every row. Both arguments go into the SQL as
    // they are, so pass only literals. Tests also count while refuseReadsOf is in force, but
    // switch failReads off first.
    qint64 storedRows(const std::string& table, const std::string& where = "1") const
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READONLY);
        return db.execAndGet("SELECT count(*) FROM " + table + " WHERE " + where).getInt64();
    }

    // The fault helper is set up on the folder before the store in it is opened, and the context
    // belongs to the container, so this order has to stay.
    QTemporaryDir folder;
    FaultyStoreFiles faults{folder.path()};
    std::unique_ptr<StoreContainer> container = StoreContainer::open(path());
    StoreContext& context = container->mainContext();
};

TEST_F(UnreadStoreCommandsTest, EditingAGenericChargerAddsNoSecondPortRecordWhenItsPortsCannotBeRead)
{
    const auto charger = ChargerCommands::addGeneric(context, QStringLiteral("Regleta"), twoPorts()).charger;
    ASSERT_EQ(storedRows("PortAssignmentRecord"), 2);
    faults.refuseReadsOf("PortAssignmentRecord");

    // The ports are the same two as before. If the failed read passed for "no ports yet", the edit
    // would add C1 and C2 again and leave four rows.
    const SaveResult result = ChargerCommands::editGeneric(context, *charger, QStringLiteral("Mesa"), twoPorts());

    EXPECT_FALSE(result.succeeded());
    EXPECT_TRUE(result.message().startsWith(QStringLiteral("No se pudo guardar: "))) << result.message().toStdString();
    EXPECT_FALSE(context.hasChanges());
    // The object in memory must keep the old name too, or the screen would show an edit that was
    // never saved.
    EXPECT_EQ(charger->name(), QStringLiteral("Regleta"));
    EXPECT_EQ(storedRows("PortAssignmentRecord", "portID = 'C1'"), 1);
    EXPECT_EQ(storedRows("PortAssignmentRecord"), 2);
}

TEST_F(UnreadStoreCommandsTest, RegisteringADetectionWritesNothingWhenTheDevicesCannotBeRead)
{
    DeviceReading detection;
    detection.deviceKey = QStringLiteral("usb.1");
    // The first registration succeeds and leaves one row. The same detection is then repeated with
    // reads failing, when the existing device cannot be found.
    DeviceCommands::registerDetection(context, detection, QStringLiteral("iPhone"), DeviceCategory::smartphone, {});
    faults.failReads(true);

    const auto again = DeviceCommands::registerDetection(context, detection, QStringLiteral("iPhone"),
                                                         DeviceCategory::smartphone, {});

    EXPECT_FALSE(again.saved.succeeded());
    EXPECT_EQ(again.device, nullptr);
    // Reads have to work again before the row count below.
    faults.failReads(false);
    EXPECT_EQ(storedRows("DeviceRecord"), 1);
    EXPECT_FALSE(context.hasChanges());
}

TEST_F(UnreadStoreCommandsTest, RegisteringADetectionTwiceGivesBackTheRegisteredDevice)
{
    DeviceReading detection;
    detection.deviceKey = QStringLiteral("usb.1");
    const auto first = DeviceCommands::registerDetection(context, detection, QStringLiteral("iPhone"),
                                                         DeviceCategory::smartphone, {});
    // Name and category differ from the first call on purpose: the device key alone decides that
    // it is the same device, and the same object comes back.
    const auto second = DeviceCommands::registerDetection(context, detection, QStringLiteral("Otro"),
                                                          DeviceCategory::other, {});

    EXPECT_TRUE(second.saved.succeeded());
    EXPECT_EQ(second.device, first.device);
    EXPECT_EQ(storedRows("DeviceRecord"), 1);
}

TEST_F(UnreadStoreCommandsTest, ADeviceWhosePortsCannotBeReadIsDeletedAllTheSame)
{
    const auto device = DeviceCommands::add(context, QStringLiteral("iPhone"), DeviceCategory::smartphone, {}).device;
    const auto charger = ChargerCommands::addGeneric(context, QStringLiteral("Regleta"), twoPorts()).charger;
    // Gives port C1 the device, so that deleting the device would normally have a port to release.
    ChargerCommands::assignDevice(context, *charger->assignment(QStringLiteral("C1")), device->id());
    faults.refuseReadsOf("PortAssignmentRecord");

    EXPECT_TRUE(DeviceCommands::remove(context, device).succeeded());

    EXPECT_EQ(storedRows("DeviceRecord"), 0);
    // The row for C1 still carries the device's id, since the ports could not be read to clear it.
    // Code that reads assignments must therefore cope with an id that matches no device.
    EXPECT_EQ(storedRows("PortAssignmentRecord", "deviceID IS NOT NULL"), 1)
        << "the port names a device that is gone: free";
}

// Adds this computer's registration on top of the faulty store. The preferences have a folder of
// their own, apart from the one where the faults are injected.
class RegisteringThisComputerOnAnUnreadStore : public UnreadStoreCommandsTest {
protected:
    qint64 computers() const { return storedRows("DeviceRecord", "sourceKey = 'mac.internal'"); }

    QTemporaryDir settingsFolder;
    PreferenceStore prefs{settingsFolder.filePath(QStringLiteral("prefs.plist"))};
    AppSettings settings{prefs};
    ManualClock clock;
    ThisComputerRegistration registration{context, settings, clock};
};

TEST_F(RegisteringThisComputerOnAnUnreadStore, AddsNoSecondRecordWhenTheLookUpFails)
{
    registration.ensureRegistered(thisComputer());
    ASSERT_EQ(computers(), 1);
    // A later session: the flag is not set when the store was new to it.
    settings.setHasCompletedSetup(false);
    // A second object knows nothing of the first call, and the flag is off, so the device table is
    // what is left to tell it that the record exists. That is the table whose reads are refused
    // next.
    ThisComputerRegistration nextSession(context, settings, clock);
    faults.refuseReadsOf("DeviceRecord");

    nextSession.ensureRegistered(thisComputer());
    // Called twice because readings keep arriving: a repeated attempt must not take the failure
    // for an empty table either.
    nextSession.ensureRegistered(thisComputer());

    EXPECT_EQ(computers(), 1);
    EXPECT_FALSE(context.hasChanges());
}

TEST_F(RegisteringThisComputerOnAnUnreadStore, RegistersOnceTheStoreCanBeReadAgain)
{
    faults.refuseReadsOf("DeviceRecord");
    registration.ensureRegistered(thisComputer());
    // The flag has to stay off after a failed look-up, as nothing was registered.
    EXPECT_FALSE(settings.hasCompletedSetup());
    EXPECT_EQ(computers(), 0);

    faults.refuseReadsOf({});
    registration.ensureRegistered(thisComputer());
    // The first call after the repair registers, and the second has to find that record, so the
    // count stays at one.
    registration.ensureRegistered(thisComputer());

    EXPECT_EQ(computers(), 1);
    EXPECT_TRUE(settings.hasCompletedSetup());
}

TEST_F(RegisteringThisComputerOnAnUnreadStore, ARefusedRecordIsTriedAgainAndLeavesTheSetupOpen)
{
    // Here the look-up works and the save fails, as on a full disk.
    faults.failWrites(true, SQLITE_FULL);
    registration.ensureRegistered(thisComputer());
    EXPECT_FALSE(settings.hasCompletedSetup());
    // The refused record must not stay pending in the context. Otherwise a later save could write
    // it along with the one from the next attempt.
    EXPECT_FALSE(context.hasChanges());

    faults.failWrites(false);
    registration.ensureRegistered(thisComputer());

    EXPECT_EQ(computers(), 1);
    EXPECT_TRUE(settings.hasCompletedSetup());
}

// The monitoring round reads the device table each tick. While it cannot,
// the hand-entered devices of its last read stay on screen (an unread table
// is not an empty one), samples are still stored, and no last-seen time is
// written from a list nobody read.
class MonitoringOnAnUnreadStore : public UnreadStoreCommandsTest {
protected:
    // Moves the clock first, so the round runs at the new time, and waits for it to finish. The
    // clock is manual, so no real time passes.
    void tickAfter(double seconds)
    {
        clock.advance(seconds);
        ASSERT_TRUE(finishes(service.tick()));
    }
    // Reads the stored time straight from the file. Both a missing row and an empty time give -1,
    // which is why the test first asserts a value above zero.
    qint64 lastSeenOf(const QString& key) const
    {
        SQLite::Database db(path().toStdString(), SQLite::OPEN_READONLY);
        SQLite::Statement query(db, "SELECT lastSeenAt FROM DeviceRecord WHERE sourceKey = ?");
        query.bind(1, key.toStdString());
        return query.executeStep() && !query.getColumn(0).isNull() ? query.getColumn(0).getInt64() : -1;
    }

    QTemporaryDir settingsFolder;
    PreferenceStore prefs{settingsFolder.filePath(QStringLiteral("prefs.plist"))};
    AppSettings settings{prefs};
    ManualClock clock{timestampFromMSecs(1'700'000'000'000)};
    ManualTimerFactory timers;
    NotificationService notifications{std::make_unique<MonitoringTest::FakeCenter>()};
    std::shared_ptr<MonitoringTest::FakeProvider> mac = std::make_shared<MonitoringTest::FakeProvider>(
        QStringLiteral("mac.battery"), 1);
    std::shared_ptr<MonitoringTest::FakeProvider> usb = std::make_shared<MonitoringTest::FakeProvider>(
        QStringLiteral("usb.devices"), 1, ProviderKind::usb);
    std::shared_ptr<MonitoringTest::FakeProvider> bt = std::make_shared<MonitoringTest::FakeProvider>(
        QStringLiteral("bluetooth.hid"), 60, ProviderKind::bluetooth);
    std::shared_ptr<ManualDeviceProvider> manual = std::make_shared<ManualDeviceProvider>();
    // Built from the members above and from the base fixture's context, so it has to stay last: it
    // is then created after them and destroyed before them.
    MonitoringService service{context, settings, notifications, MonitoringService::Providers{mac, usb, bt},
                              manual,  clock,    timers};
};

TEST_F(MonitoringOnAnUnreadStore, KeepsTheHandEnteredDevicesAndWritesNoLastSeenTime)
{
    auto phone = std::make_shared<DeviceRecord>(QStringLiteral("iPhone"), QString(), QString(),
                                                DeviceCategory::smartphone, QStringLiteral("usb.A"), clock);
    // No source key marks the power bank as entered by hand, so its level comes from
    // recordManualLevel. The phone has the key "usb.A", which the USB reading below matches.
    auto bank = std::make_shared<DeviceRecord>(QStringLiteral("Batería externa"), QString(), QString(),
                                               DeviceCategory::powerBank, std::nullopt, clock);
    context.insert(phone);
    context.insert(bank);
    context.save();
    ASSERT_EQ(service.recordManualLevel(*bank, 40.0), std::nullopt);
    tickAfter(0);
    usb->setReadings({MonitoringTest::reading(QStringLiteral("usb.devices"), QStringLiteral("usb.A"),
                                              QStringLiteral("iPhone"), 5.0)});
    tickAfter(30);
    ASSERT_TRUE(service.readings().contains(bank->readingKey()));
    // Taken after a round that did see the phone, so it is a real time to compare with. The sample
    // count below is the baseline for the history.
    const qint64 seen = lastSeenOf(QStringLiteral("usb.A"));
    ASSERT_GT(seen, 0);
    const qint64 samples = storedRows("SampleRecord");

    faults.refuseReadsOf("DeviceRecord");
    // The phone is still in the USB readings during both rounds, so its time would move on if the
    // device table could be read.
    tickAfter(30);
    tickAfter(30);

    EXPECT_TRUE(service.readings().contains(bank->readingKey())) << "the hand-entered device stays";
    EXPECT_EQ(lastSeenOf(QStringLiteral("usb.A")), seen);
    EXPECT_GT(storedRows("SampleRecord"), samples) << "the history is still recorded";
    EXPECT_FALSE(context.hasChanges());

    faults.refuseReadsOf({});
    tickAfter(30);
    // Once the table can be read again the next round writes the time, so the failure has not
    // switched the updates off.
    EXPECT_GT(lastSeenOf(QStringLiteral("usb.A")), seen);
}

}  // namespace
