/*
 * Runs whole application start-ups on a scratch home and checks how often this computer is
 * registered in the session's store, and with which manufacturer. session() builds an
 * AppEnvironment from seams(), waits for the monitor's first update and then reads the records
 * back. The home, the preferences and the maker belong to the fixture, so the sessions of one test
 * follow each other as launches on the same machine would.
 */
#include "App/AppEnvironment.h"

#include "App/AppTestSupport.h"
#include "BuildConfig.h"
#include "Core/AppSettings.h"
#include "Data/DeviceRecord.h"
#include "Data/PersistenceSchema.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"
#include "Domain/Models/DeviceKey.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

#include <QDir>
#include <QFileInfo>
#include <QTest>

namespace {

// This computer's battery, as the hardware provider reports it.
class ThisComputerProvider final : public MeasurementProvider {
public:
    explicit ThisComputerProvider(std::optional<QString> maker = std::nullopt) : m_maker(std::move(maker)) {}

    QString id() const override { return QStringLiteral("mac.battery"); }
    QString displayName() const override { return QStringLiteral("Batería"); }
    ProviderKind kind() const override { return ProviderKind::system; }
    double minimumInterval() const override { return 1; }
    QString capabilities() const override { return {}; }
    ProviderAvailability availability() override { return ProviderAvailability::available(); }
    QList<DeviceReading> readings() override
    {
        DeviceReading reading;
        reading.providerID = id();
        // The same key thisComputer() searches for, which ties this reading to the record it leads
        // to.
        reading.deviceKey = DeviceKey::macInternal;
        reading.name = QStringLiteral("Portátil de Ana");
        reading.timestamp = timestampFromMSecs(1'700'000'000'000);
        reading.batteryLevel = SourcedValue::make(80, DataSource::measured, QStringLiteral("Batería"));
        reading.manufacturer = m_maker;
        return {reading};
    }

private:
    std::optional<QString> m_maker;
};

// Whole start-ups on a scratch home, as the application runs them.
class ThisComputerRegistrationTest : public ::testing::Test {
protected:
    AppEnvironment::Seams seams(bool onDiskFails = false)
    {
        auto result = scratchSeams(defaults, home, calls, std::make_shared<CountingProvider>());
        // Replaces the provider list scratchSeams() set up, so this battery is the one provider in
        // it.
        result.providers = MonitoringService::Providers{std::make_shared<ThisComputerProvider>(maker)};
        if (onDiskFails) {
            // Only the request for a store on disk fails; the in-memory one succeeds, so a
            // start-up has something to fall back on.
            result.makeContainer = [](bool inMemory) -> std::unique_ptr<StoreContainer> {
                if (!inMemory)
                    throw StoreError(QStringLiteral("disco de solo lectura"));
                return PersistenceSchema::makeContainer(true);
            };
        }
        return result;
    }

    // Runs one session to its first tick; returns how often this computer
    // is registered in that session's store.
    qsizetype session(bool onDiskFails = false)
    {
        // Lives for this call only, so the next session has to open its store afresh. The fetched
        // records are declared later and therefore released before it.
        AppEnvironment env(seams(onDiskFails));
        const bool ticked = QTest::qWaitFor([&] { return env.monitor().lastUpdate().has_value(); }, 5000);
        // An ASSERT cannot be used in a function that returns a value, so a timeout is reported
        // here and the count still goes on.
        EXPECT_TRUE(ticked);
        const auto registered = thisComputer(env);
        makers.clear();
        for (const auto& record : registered)
            makers.append(record->manufacturer());
        return registered.size();
    }
    static QList<std::shared_ptr<DeviceRecord>> thisComputer(AppEnvironment& env)
    {
        // Fetches every match rather than the first, so a double registration counts as 2 and
        // fails the tests.
        return env.container().mainContext().fetch<DeviceRecord>(
            {[](const DeviceRecord& record) { return record.sourceKey() == DeviceKey::macInternal; }, {}});
    }
    bool setupCompleted() const { return defaults.boolValue(QStringLiteral("hasCompletedSetup")); }

    ScratchHome home;
    // Members are initialised in this order, so the scratch home is in place before standardPath()
    // is worked out.
    PreferenceStore defaults{PreferenceStore::standardPath(QString::fromLatin1(BuildConfig::bundleIdentifier))};
    std::shared_ptr<FakeNotificationCenter::Calls> calls = std::make_shared<FakeNotificationCenter::Calls>();
    std::optional<QString> maker;  // of this computer's reading
    QStringList makers;            // of the records the last session found
};

TEST_F(ThisComputerRegistrationTest, ADeletedDataFolderGetsThisComputerRegisteredAgain)
{
    EXPECT_EQ(session(), 1);
    EXPECT_TRUE(setupCompleted());
    EXPECT_EQ(session(), 1) << "the next session finds it";

    // Takes away the folder around the store while setup has already been completed; the next
    // session must still count 1, not 0.
    ASSERT_TRUE(QDir(QFileInfo(PersistenceSchema::storeURL()).absolutePath()).removeRecursively());
    EXPECT_EQ(session(), 1);
    EXPECT_TRUE(setupCompleted());
}

TEST_F(ThisComputerRegistrationTest, ASessionOnTheTemporaryStoreLeavesSetupToTheNextOne)
{
    EXPECT_EQ(session(true), 1) << "registered in the temporary store, for this session";
    // The temporary store ends with its session, so a completed setup here would stand for a
    // registration that the disk does not hold.
    EXPECT_FALSE(setupCompleted());
    EXPECT_EQ(session(), 1);
    EXPECT_TRUE(setupCompleted());
}

// The maker the battery reports and the manufacturer the record must then carry, where an empty
// text means none.
struct MakerCase {
    const char* name;
    std::optional<QString> reading;
    QString registered;
};

void PrintTo(const MakerCase& c, std::ostream* os) { *os << c.name; }

class ThisComputerMaker : public ThisComputerRegistrationTest, public ::testing::WithParamInterface<MakerCase> {};

TEST_P(ThisComputerMaker, IsTheReadingsMakerElseNone)
{
    // Must be set before session(), because seams() copies it into the provider.
    maker = GetParam().reading;
    ASSERT_EQ(session(), 1);
    // Comparing whole lists also pins the number of records. A null and an empty QString compare
    // equal, so the reading " " passes with either, but not if the space is kept.
    EXPECT_EQ(makers, QStringList{GetParam().registered});
}

INSTANTIATE_TEST_SUITE_P(Registration, ThisComputerMaker,
                         ::testing::Values(MakerCase{"firmware_vendor", QStringLiteral("LENOVO"),
                                                     QStringLiteral("LENOVO")},
                                           MakerCase{"no_vendor", std::nullopt, QString()},
                                           MakerCase{"blank_vendor", QStringLiteral(" "), QString()}),
                         CaseName());

}  // namespace
