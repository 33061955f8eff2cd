/*
 * Tests a battery provider from its inputs to the finished reading: a sysfs tree is read through
 * SysfsPowerSources, an emulated controller through SMC, and the resulting DeviceReading is
 * compared with the expected one. The controller starts without an open answer, so a test that
 * wants live input figures sets one and adds its keys before it reads. Two special power sources
 * cover a battery whose properties cannot be read and a supply whose state changes after each
 * look. The later tests check failures, concurrent runs and that a reading is built from a single
 * power state.
 */
#include "Infrastructure/Providers/MacBatteryProvider.h"

#include "Domain/Models/ProviderError.h"
#include "Infrastructure/System/SMC.h"
#include "Infrastructure/System/SystemInfo.h"
#include "Platform/SysfsPowerSources.h"
#include "ProviderTestSupport.h"
#include "Support/EmulatedSmcTransport.h"
#include "Support/ManualClock.h"
#include "Support/TestFiles.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <thread>

namespace {

// The set-up owns what the provider only borrows. The provider gets a raw pointer to smc, so smc
// has to live as long as the provider is used.
struct MacBatteryProviderTest : ::testing::Test {
    ManualClock clock;
    // Shared with the transport, so a test can still add keys and inspect counters once the SMC
    // has taken the transport over.
    std::shared_ptr<EmulatedSmc> controller = std::make_shared<EmulatedSmc>();
    std::unique_ptr<SMC> smc;

    // Without an open answer, a test starts as a computer on which no controller can be reached.
    MacBatteryProviderTest() { controller->openAnswer = std::nullopt; }

    MacBatteryProvider providerOn(const char* tree, std::optional<QString> name = QStringLiteral("Portátil de Ana"))
    {
        // Each call replaces smc and destroys the one before, so a provider from an earlier call
        // must not be read after a later call.
        smc = std::make_unique<SMC>(std::make_unique<EmulatedSmcTransport>(controller));
        const QString root = fixtureRoot(tree);
        return MacBatteryProvider(name, std::make_shared<SysfsPowerSources>(root), smc.get(), clock);
    }

    // Uses EXPECT because gtest's fatal assertions need a function that returns void. If the list
    // is empty, value(0) gives a default reading, so a wrong count shows up as a failed check and
    // not as an access out of range.
    DeviceReading onlyReading(MacBatteryProvider& provider)
    {
        const auto readings = provider.readings();
        EXPECT_EQ(readings.size(), 1);
        return readings.value(0);
    }
};

// A tree's power sources, except that its battery service cannot be read.
class UnreadableBattery : public PowerSources {
public:
    PowerSourceSnapshot snapshot() const override
    {
        auto snapshot = SysfsPowerSources(fixtureRoot("laptop-charge")).snapshot();
        // The list keeps one entry without a table: the battery service exists, but its properties
        // do not. The rest of the snapshot stays that of a working laptop.
        snapshot.smartBatteries = QList<std::optional<PropertyTable>>{std::nullopt};
        return snapshot;
    }
};

// A laptop that is plugged in or unplugged right after every look at its
// power supplies, as a hand on the cable might do at the worst moment.
class PluggingHand : public PowerSources {
public:
    // Plugging in here also creates the changing files, so the first look finds a complete tree on
    // mains power.
    explicit PluggingHand(QString root) : m_root(std::move(root)) { setPluggedIn(true); }

    PowerSourceSnapshot snapshot() const override
    {
        // The look comes before the change. The snapshot returned belongs to one state, and
        // whatever is read from the tree afterwards belongs to the other.
        auto snapshot = SysfsPowerSources(m_root).snapshot();
        setPluggedIn(!m_pluggedIn);
        return snapshot;
    }

private:
    // Const because snapshot() is const and calls it, which is also why m_pluggedIn is mutable.
    // All the files of a state are changed before the next look.
    void setPluggedIn(bool pluggedIn) const
    {
        m_pluggedIn = pluggedIn;
        const QString supplies = m_root + QStringLiteral("/class/power_supply/");
        writeFile(supplies + QStringLiteral("AC/online"), pluggedIn ? "1\n" : "0\n");
        writeFile(supplies + QStringLiteral("BAT0/status"), pluggedIn ? "Not charging\n" : "Discharging\n");
        // The kernel estimates the time to empty only while discharging.
        const QString timeToEmpty = supplies + QStringLiteral("BAT0/time_to_empty_now");
        if (pluggedIn)
            QFile::remove(timeToEmpty);
        else
            writeFile(timeToEmpty, "10800\n");
    }

    QString m_root;
    mutable bool m_pluggedIn = true;
};

}  // namespace

TEST_F(MacBatteryProviderTest, DescribesItself)
{
    auto provider = providerOn("laptop-charge");
    EXPECT_EQ(provider.id(), QStringLiteral("mac.battery"));
    EXPECT_EQ(provider.displayName(), QStringLiteral("Batería del Mac"));
    EXPECT_EQ(provider.kind(), ProviderKind::system);
    EXPECT_EQ(provider.minimumInterval(), 1.0);
    EXPECT_EQ(
        provider.capabilities(),
        QStringLiteral("Nivel, estado de carga, tensión, intensidad y potencia de la batería; potencia de entrada "
                       "del cargador en tiempo real (SMC) o telemetría del Mac; ciclos y capacidad; contrato "
                       "USB-PD del adaptador."));
    EXPECT_EQ(provider.deviceName(), QStringLiteral("Portátil de Ana"));
    // A missing name and a null one both fall back to the general name. These calls replace smc,
    // so they come after the last use of the provider above.
    EXPECT_EQ(providerOn("laptop-charge", std::nullopt).deviceName(), QStringLiteral("Este Mac"));
    EXPECT_EQ(providerOn("laptop-charge", QString()).deviceName(), QStringLiteral("Este Mac"));
}

TEST_F(MacBatteryProviderTest, MakerAndModelAreTheFirmwaresWhateverTheComputer)
{
    // A fresh process, so the fixture's firmware is the one read first.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The child process prints the maker and the model to stderr and exits with 0, and the parent
    // checks both. The variable with the sysfs root has to be set before anything reads the
    // firmware in that process. The bar is escaped in the pattern because a plain one would
    // separate alternatives.
    EXPECT_EXIT(
        {
            qputenv("OHMCREST_SYSFS_ROOT", QFile::encodeName(fixtureRoot("laptop-charge")));
            auto provider = providerOn("laptop-charge");
            const DeviceReading reading = onlyReading(provider);
            fprintf(stderr, "%s|%s\n", qPrintable(reading.manufacturer.value_or(QStringLiteral("-"))),
                    qPrintable(reading.model.value_or(QStringLiteral("-"))));
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "LENOVO\\|20XW0055GE\n");
}

TEST_F(MacBatteryProviderTest, ChargeUnitLaptopOnMainsWithoutAController)
{
    auto provider = providerOn("laptop-charge");
    EXPECT_TRUE(provider.availability().isAvailable());

    DeviceReading expected;
    expected.providerID = QStringLiteral("mac.battery");
    expected.deviceKey = QStringLiteral("mac.internal");
    expected.name = QStringLiteral("Portátil de Ana");
    expected.category = DeviceCategory::computer;
    // Maker and model come from SystemInfo and not from the tree, so they depend on the computer
    // that runs the test and cannot be written out here.
    expected.manufacturer = SystemInfo::manufacturer();
    expected.model = SystemInfo::modelIdentifier();
    expected.timestamp = clock.now();
    expected.batteryLevel = measured(87, smartBattery);
    expected.chargingState = ChargingState::charging;
    expected.batteryVoltage = measured(12.6, smartBattery);
    expected.batteryCurrent = measured(1.5, smartBattery);
    // Written as the product, 18.9, so that the comparison does not hang on how a literal is
    // rounded.
    expected.batteryPower = calculated(12.6 * 1.5, "Tensión × intensidad de batería");
    // On mains without live figures or telemetry the input power is unknown, which is reported as
    // unavailable with a reason and not as zero.
    expected.inputPower = unavailable("Este Mac no publica telemetría de entrada (PowerTelemetryData)");
    expected.inputVoltage = unavailable("Sin fuente");
    expected.inputCurrent = unavailable("Sin fuente");
    expected.temperature = measured(30.5, smartBattery);
    expected.timeToFullMinutes = 90;
    BatteryHealth health;
    health.cycleCount = 123;
    health.designCapacitymAh = 5000;
    health.fullChargeCapacitymAh = 4800;
    // This is 87 % of the full charge of 4800, in line with the battery level above.
    health.remainingCapacitymAh = 4176;
    health.condition = QStringLiteral("Normal");
    expected.health = health;
    // Comparing whole readings also catches a field that is filled although nothing is expected in
    // it.
    EXPECT_EQ(onlyReading(provider), expected);
}

TEST_F(MacBatteryProviderTest, ControllerFiguresWinOnExternalPower)
{
    controller->openAnswer = SmcTransport::Opened{0, 7};
    // The three figures have exact binary forms, so they are unchanged when a float is widened to
    // a double and can be compared for equality.
    controller->addFloat("PDTR", 45.5f);
    controller->addFloat("VD0R", 20.25f);
    controller->addFloat("ID0R", 2.25f);
    auto provider = providerOn("laptop-charge");
    const auto reading = onlyReading(provider);
    EXPECT_EQ(reading.inputPower, measured(45.5, "SMC · entrada en tiempo real · PDTR"));
    EXPECT_EQ(reading.inputVoltage, measured(20.25, "SMC · entrada en tiempo real · VD0R"));
    EXPECT_EQ(reading.inputCurrent, measured(2.25, "SMC · entrada en tiempo real · ID0R"));
    // Three keys are read in six exchanges, so a change that asks the controller more often fails
    // here.
    EXPECT_EQ(controller->exchangeCount(), 6u);
}

TEST_F(MacBatteryProviderTest, EnergyUnitLaptopOnBattery)
{
    controller->openAnswer = SmcTransport::Opened{0, 7};
    controller->addFloat("PDTR", 45.5f);  // read, but off external power it has no say
    auto provider = providerOn("laptop-energy");
    const auto reading = onlyReading(provider);
    // The level is a ratio here and therefore marked as calculated. The capacities below agree
    // with it: 2193 is half of 4386.
    EXPECT_EQ(reading.batteryLevel, calculated(50, "CurrentCapacity / MaxCapacity"));
    EXPECT_EQ(reading.chargingState, ChargingState::discharging);
    EXPECT_EQ(reading.batteryVoltage, measured(11.8, smartBattery));
    EXPECT_EQ(reading.batteryCurrent, unavailable("Amperage no disponible"));
    // The current is missing, so this power cannot be a product: it is the battery's own figure,
    // negative while discharging.
    EXPECT_EQ(reading.batteryPower, measured(-9.5, "IOKit · AppleSmartBattery · BatteryPower"));
    // Without external power the input power is a known zero, while voltage and current have no
    // value at all.
    EXPECT_EQ(reading.inputPower, measured(0, "Sin alimentación externa"));
    EXPECT_EQ(reading.inputVoltage, unavailable("Sin alimentación externa"));
    EXPECT_EQ(reading.inputCurrent, unavailable("Sin alimentación externa"));
    EXPECT_EQ(reading.timeToEmptyMinutes, 158);
    BatteryHealth health;
    health.designCapacitymAh = 5000;
    health.fullChargeCapacitymAh = 4386;
    health.remainingCapacitymAh = 2193;
    EXPECT_EQ(reading.health, health);
}

TEST_F(MacBatteryProviderTest, UsbCAdapterAndHealthFromThePowerSources)
{
    auto provider = providerOn("laptop-usbc");
    const auto reading = onlyReading(provider);
    EXPECT_EQ(reading.chargingState, ChargingState::full);
    EXPECT_EQ(reading.batteryLevel, measured(100, smartBattery));
    // A full battery at rest still has a voltage and a current, so its power is a calculated zero
    // and not a missing value.
    EXPECT_EQ(reading.batteryPower, calculated(0, "Tensión × intensidad de batería"));
    AdapterInfo adapter;
    adapter.watts = 65;
    adapter.voltage = 20;
    adapter.current = 3.25;
    // An explicit no, which is different from leaving the field unset.
    adapter.isWireless = false;
    EXPECT_EQ(reading.adapter, adapter);
    // Must be fatal, because the next line dereferences the optional.
    ASSERT_TRUE(reading.health);
    EXPECT_EQ(reading.health->condition, QStringLiteral("Aceptable"));
}

TEST_F(MacBatteryProviderTest, GarbageInSysfsGivesUnavailableValuesNotFigures)
{
    auto provider = providerOn("battery-garbage");
    // Bad files do not make the run fail: each figure that cannot be used is reported as missing
    // with its own reason, and the charging state is still known.
    const auto reading = onlyReading(provider);
    EXPECT_EQ(reading.batteryLevel, unavailable("CurrentCapacity no disponible"));
    EXPECT_EQ(reading.chargingState, ChargingState::discharging);
    EXPECT_EQ(reading.batteryVoltage, unavailable("Voltage no disponible"));
    EXPECT_EQ(reading.batteryCurrent, unavailable("Amperage no disponible"));
    EXPECT_EQ(reading.batteryPower, unavailable("Sin datos de tensión/intensidad"));
    EXPECT_EQ(reading.inputPower, measured(0, "Sin alimentación externa"));
    EXPECT_EQ(reading.temperature, unavailable("Este Mac no publica la temperatura de la batería"));
    EXPECT_EQ(reading.timeToFullMinutes, std::nullopt);
    EXPECT_EQ(reading.timeToEmptyMinutes, std::nullopt);
    // The health record is present with all its fields empty, whereas the adapter below is absent
    // altogether.
    EXPECT_EQ(reading.health, BatteryHealth{});
    EXPECT_EQ(reading.adapter, std::nullopt);
}

TEST_F(MacBatteryProviderTest, WithoutABatteryItIsUnavailableAndReadingsFail)
{
    auto provider = providerOn("battery-vanished");
    EXPECT_EQ(provider.availability(), ProviderAvailability::unavailable(QStringLiteral(
                                           "Este Mac no tiene batería interna (AppleSmartBattery no existe).")));
    // The same missing battery is a message for availability() but a typed error for readings(),
    // so a caller that skips the first has to handle the second.
    try {
        provider.readings();
        FAIL() << "readings() must fail without a battery";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::serviceNotFound(QStringLiteral("AppleSmartBattery")));
    }
}

TEST_F(MacBatteryProviderTest, UnreadablePropertiesFailUnchanged)
{
    // Built by hand, since providerOn() can only use a sysfs tree as its source.
    smc = std::make_unique<SMC>(std::make_unique<EmulatedSmcTransport>(controller));
    MacBatteryProvider provider(QStringLiteral("Mac"), std::make_shared<UnreadableBattery>(), smc.get(), clock);
    // The service exists, so the provider counts as available; that its properties cannot be read
    // shows only in readings(). Being available is therefore no promise that a run succeeds.
    EXPECT_TRUE(provider.availability().isAvailable());
    try {
        provider.readings();
        FAIL() << "readings() must fail on unreadable properties";
    } catch (const ProviderError& error) {
        EXPECT_EQ(error, ProviderError::propertiesUnreadable(QStringLiteral("AppleSmartBattery")));
    }
}

TEST_F(MacBatteryProviderTest, ConcurrentRunsAgree)
{
    controller->openAnswer = SmcTransport::Opened{0, 7};
    controller->addFloat("PDTR", 45.5f);
    auto provider = providerOn("laptop-usbc");
    // Taken before the threads start, as the reference for all of them. Nothing moves the manual
    // clock, so the timestamps have to agree as well.
    const auto first = onlyReading(provider);
    // Six threads with 40 runs each make 240 comparisons. Differences are only counted in the
    // threads and checked once, after the join.
    std::atomic<int> different{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 6; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 40; ++i) {
                if (provider.readings() != QList<DeviceReading>{first})
                    ++different;
            }
        });
    }
    for (auto& thread : threads)
        thread.join();
    EXPECT_EQ(different, 0);
    EXPECT_FALSE(controller->overlapped);
}

TEST_F(MacBatteryProviderTest, OneReadingNeverMixesTwoPowerStates)
{
    // A tree of its own, because PluggingHand writes to it while the test runs and the shared
    // fixtures must stay as they are.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString supplies = dir.path() + QStringLiteral("/class/power_supply/");
    // Only the files that stay the same are written here; the mains state, the battery status and
    // the time to empty come from PluggingHand.
    writeFile(supplies + QStringLiteral("AC/type"), "Mains\n");
    writeFile(supplies + QStringLiteral("BAT0/type"), "Battery\n");
    writeFile(supplies + QStringLiteral("BAT0/capacity"), "60\n");
    writeFile(supplies + QStringLiteral("BAT0/voltage_now"), "12000000\n");
    writeFile(supplies + QStringLiteral("BAT0/current_now"), "1000000\n");
    smc = std::make_unique<SMC>(std::make_unique<EmulatedSmcTransport>(controller));
    MacBatteryProvider provider(QStringLiteral("Mac"), std::make_shared<PluggingHand>(dir.path()), smc.get(), clock);

    int pluggedIn = 0;
    int onBattery = 0;
    // The state starts as plugged in and changes after each look, so one look a run makes six runs
    // alternate, three of each. Two looks a run would bring every run back to the same starting
    // state.
    for (int run = 0; run < 6; ++run) {
        SCOPED_TRACE(run);
        const auto reading = onlyReading(provider);
        // The charging state decides which set of figures is expected. A figure from the other
        // state means the reading was put together from two looks.
        if (reading.chargingState == ChargingState::discharging) {
            ++onBattery;
            // The file holds the same positive 1000000 in both states, which is 1 A. The minus
            // sign comes from the discharging status.
            EXPECT_EQ(reading.batteryCurrent, measured(-1, smartBattery));
            EXPECT_EQ(reading.inputPower, measured(0, "Sin alimentación externa"));
            // The file says 10800 seconds, which is 180 minutes.
            EXPECT_EQ(reading.timeToEmptyMinutes, 180);
        } else {
            ++pluggedIn;
            EXPECT_EQ(reading.chargingState, ChargingState::connectedNotCharging);
            EXPECT_EQ(reading.batteryCurrent, measured(1, smartBattery));
            EXPECT_EQ(reading.inputPower,
                      unavailable("Este Mac no publica telemetría de entrada (PowerTelemetryData)"));
            EXPECT_EQ(reading.timeToEmptyMinutes, std::nullopt);
        }
    }
    // The hand moved after every look, so both states were read.
    EXPECT_EQ(pluggedIn, 3);
    EXPECT_EQ(onBattery, 3);
}
