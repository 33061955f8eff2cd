/*
 * Drives the registration that turns a reading of the machine itself into a saved device record,
 * and checks when it must act and when it must hold back. Each test hands a reading to
 * ensureRegistered, then looks at two outcomes: the records in the store under the internal device
 * key, and the setup flag in the settings. Stores are replaced freely while the settings stay the
 * same, which is how one user's sessions over different stores are played out. The decision rests
 * on the flag and on what the store holds, so the tests vary both.
 */
#include "Core/ThisComputerRegistration.h"

#include "Core/AppSettings.h"
#include "Data/DeviceRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Domain/Models/DeviceKey.h"
#include "Platform/PreferenceStore.h"
#include "Support/ManualClock.h"
#include "Support/SavedSamples.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

namespace {

constexpr double day = 86400;

// Without a model the reading leaves it empty, which is the case where the record falls back to
// "Mac"; pass one to see it carried over.
DeviceReading thisComputer(const QString& name, std::optional<QString> model = std::nullopt)
{
    DeviceReading reading;
    reading.providerID = QStringLiteral("mac.battery");
    reading.deviceKey = DeviceKey::macInternal;
    reading.name = name;
    reading.model = std::move(model);
    reading.batteryLevel = SourcedValue::make(80, DataSource::measured, QStringLiteral("Batería"));
    return reading;
}

// Registrations over in-memory stores, with settings in a temporary file
// shared by every session of a test, as one user's preferences are.
class RegisteringThisComputer : public ::testing::Test {
protected:
    // Finds records by source key rather than by name, so a renamed record still counts as this
    // computer. An empty list means it is not registered, and a size above one would be a
    // duplicate.
    static QList<std::shared_ptr<DeviceRecord>> records(StoreContext& store)
    {
        return store.fetch<DeviceRecord>(
            {[](const DeviceRecord& record) { return record.sourceKey() == DeviceKey::macInternal; }, {}});
    }
    // Leaves one day-old sample under this computer's key and no device record. That is the trace
    // of a store that once held the computer, as it looks after the user has deleted the record.
    void storeHistory(StoreContext& store)
    {
        PowerSample sample;
        sample.timestamp = addSeconds(clock.now(), -day);
        sample.deviceKey = DeviceKey::macInternal;
        sample.deviceName = QStringLiteral("Portátil");
        sample.batteryLevel = 50;
        sample.batteryLevelSource = DataSource::measured;
        saveSamples(store, {sample});
    }

    // The order of these members matters: the preference file lies in the directory, the settings
    // are built on the preferences, and the context belongs to the container. Members are built
    // from top to bottom and destroyed in reverse.
    QTemporaryDir dir;
    PreferenceStore prefs{dir.filePath(QStringLiteral("prefs.plist"))};
    AppSettings settings{prefs};
    ManualClock clock;
    std::unique_ptr<StoreContainer> container = StoreContainer::openInMemory();
    StoreContext& context = container->mainContext();
};

}  // namespace

TEST_F(RegisteringThisComputer, HappensOnceAndNeverAgainAfterTheUserDeletesTheRecord)
{
    ThisComputerRegistration registration(context, settings, clock);
    registration.ensureRegistered(thisComputer(QStringLiteral("Portátil de Ana")));

    const auto registered = records(context);
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered[0]->name(), QStringLiteral("Portátil de Ana"));
    EXPECT_EQ(registered[0]->manufacturer(), QString());       // the reading names no maker
    EXPECT_EQ(registered[0]->model(), QStringLiteral("Mac"));  // nor a model
    EXPECT_EQ(registered[0]->category(), DeviceCategory::computer);
    EXPECT_NE(registered[0]->rowID(), 0) << "saved";
    EXPECT_FALSE(context.hasChanges());
    EXPECT_TRUE(settings.hasCompletedSetup());

    // With the record in place a repeated call is a no-op, so callers may pass in every reading
    // they get.
    registration.ensureRegistered(thisComputer(QStringLiteral("Portátil de Ana")));
    EXPECT_EQ(records(context).size(), 1);

    // The third call goes through the same registration object and no sample was ever stored here.
    // The case of a later session, which has only the flag and the history to go by, is covered by
    // the last test.
    context.deleteRecord(registered[0]);
    context.save();
    registration.ensureRegistered(thisComputer(QStringLiteral("Portátil de Ana")));
    EXPECT_TRUE(records(context).isEmpty());
}

TEST_F(RegisteringThisComputer, NeedsAReadingOfThisComputer)
{
    // Without a reading nothing gets registered, so setup must not count as completed either.
    ThisComputerRegistration(context, settings, clock).ensureRegistered(std::nullopt);
    EXPECT_TRUE(records(context).isEmpty());
    EXPECT_FALSE(settings.hasCompletedSetup());
}

TEST_F(RegisteringThisComputer, KeepsARecordTheStoreHoldsAndLeavesTheSetupFlagOff)
{
    // The stored name differs from the one in the reading, so the check on "Mi Mac" below shows
    // that an existing record is neither replaced nor updated.
    context.insert(std::make_shared<DeviceRecord>(QStringLiteral("Mi Mac"), QString(), QString(),
                                                  DeviceCategory::computer, DeviceKey::macInternal, clock));
    context.save();
    ThisComputerRegistration(context, settings, clock)
        .ensureRegistered(thisComputer(QStringLiteral("Portátil"), QStringLiteral("ThinkPad X1")));
    const auto registered = records(context);
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered[0]->name(), QStringLiteral("Mi Mac"));
    EXPECT_FALSE(settings.hasCompletedSetup());
}

TEST_F(RegisteringThisComputer, NamesTheRecordAfterTheReadingsModel)
{
    ThisComputerRegistration(context, settings, clock)
        .ensureRegistered(thisComputer(QStringLiteral("Portátil"), QStringLiteral("ThinkPad X1")));
    const auto registered = records(context);
    ASSERT_EQ(registered.size(), 1);
    EXPECT_EQ(registered[0]->model(), QStringLiteral("ThinkPad X1"));
}

// "hasCompletedSetup" keeps a record the user deleted from coming back, but
// a store that never held this computer (a deleted data folder, a session
// on the temporary store) gets it registered whatever the flag says.
TEST_F(RegisteringThisComputer, HappensInEveryStoreThatNeverHeldThisComputer)
{
    // The first three flags set up a session: the setup flag before it, whether its store outlives
    // it, and whether that store has samples of this computer. The last two are the expected
    // record and the flag afterwards.
    struct Case {
        const char* what;
        bool setupCompleted;
        bool storePersists;
        bool storeHoldsItsHistory;
        bool registered;
        bool setupCompletedAfter;
    };
    // Only the third row refuses, because there the flag is set and the store holds history. Drop
    // the history (row two) or the flag (row four) and the computer is registered. Afterwards the
    // flag is on if it was on before or if the store persists, so a first launch on a temporary
    // store leaves it off.
    const Case cases[] = {
        {"first launch", false, true, false, true, true},
        {"data folder deleted after setup", true, true, false, true, true},
        {"record deleted by the user after setup", true, true, true, false, true},
        {"record deleted before setup was ever completed", false, true, true, true, true},
        {"temporary store on a first launch", false, false, false, true, false},
        {"temporary store after setup", true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The settings outlive each pass of the loop, so the flag has to be set anew or one case
        // would inherit the result of the one before. The store is new each time.
        settings.setHasCompletedSetup(c.setupCompleted);
        auto store = StoreContainer::openInMemory();
        if (c.storeHoldsItsHistory)
            storeHistory(store->mainContext());
        ThisComputerRegistration registration(store->mainContext(), settings, clock);
        // Has to come before ensureRegistered, which decides there whether to set the flag. Tests
        // that never call this see the flag set, as for a store that persists.
        registration.setStorePersists(c.storePersists);
        registration.ensureRegistered(thisComputer(QStringLiteral("Portátil")));
        EXPECT_EQ(records(store->mainContext()).size(), c.registered ? 1 : 0);
        EXPECT_EQ(settings.hasCompletedSetup(), c.setupCompletedAfter);
        EXPECT_FALSE(store->mainContext().hasChanges());
    }
}

TEST_F(RegisteringThisComputer, ASessionOnTheTemporaryStoreLeavesTheNextOneToRegister)
{
    {
        // The temporary store ends with this block, while the settings live on. Had this session
        // set the flag, it would claim a setup that no lasting store had seen.
        auto temporary = StoreContainer::openInMemory();
        ThisComputerRegistration registration(temporary->mainContext(), settings, clock);
        registration.setStorePersists(false);
        registration.ensureRegistered(thisComputer(QStringLiteral("Portátil")));
        EXPECT_EQ(records(temporary->mainContext()).size(), 1);
    }
    ThisComputerRegistration(context, settings, clock).ensureRegistered(thisComputer(QStringLiteral("Portátil")));
    EXPECT_EQ(records(context).size(), 1);
    EXPECT_TRUE(settings.hasCompletedSetup());

    // The session records this computer's samples, so the store now holds
    // it: deleting the record is for good, also for a later session.
    storeHistory(context);
    context.deleteRecord(records(context).first());
    context.save();
    // A new registration object remembers nothing of the earlier calls, so the refusal can come
    // only from the flag and the stored sample.
    ThisComputerRegistration(context, settings, clock).ensureRegistered(thisComputer(QStringLiteral("Portátil")));
    EXPECT_TRUE(records(context).isEmpty());
}
