/*
 * Checks a provider that turns the channels of USB power meter drivers into device readings, using
 * fake drivers that count how often they are asked. The static reading() is tested alone with one
 * driver, one channel and a fixed time, which shows where each figure and its origin text come
 * from. The availability() and readings() tests build a provider from a list of drivers and use
 * the counters to show which drivers were reached. Drivers are held through shared pointers, so a
 * test can still look at a counter after the provider has used it.
 */
#include "Infrastructure/Providers/ExternalUSBPowerMeterProvider.h"

#include "Domain/Models/ProviderError.h"
#include "Support/ManualClock.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

namespace {

// A scripted driver: its answers are fixed at construction and only the two counters change. With
// fails set, channels() throws whatever list was given, while isConnected() still answers from its
// own flag, so a driver can be connected and yet fail to read.
class FakeDriver final : public USBPowerMeterDriver {
public:
    FakeDriver(QString id, bool connected, QList<MeterChannel> channels = {}, bool fails = false)
        : m_id(std::move(id)), m_connected(connected), m_channels(std::move(channels)), m_fails(fails)
    {}

    QString id() const override { return m_id; }
    QString name() const override { return QStringLiteral("Meter ") + m_id; }
    bool isConnected() override
    {
        ++connectedCalls;
        return m_connected;
    }
    QList<MeterChannel> channels() override
    {
        // Counted before the throw, so a failed attempt also shows up as a call.
        ++channelCalls;
        if (m_fails)
            throw DescribedError(QStringLiteral("cable suelto"));
        return m_channels;
    }

    int connectedCalls = 0;
    int channelCalls = 0;

private:
    QString m_id;
    bool m_connected;
    QList<MeterChannel> m_channels;
    bool m_fails;
};

// One fixed time for the tests, so that a reading's timestamp can be compared exactly with the
// time handed in.
const Timestamp kNow = timestampFromMSecs(1'700'000'000'000);

}  // namespace

TEST(ExternalUSBPowerMeterProvider, AsBuiltItHasNoDriversAndIsUnavailable)
{
    ExternalUSBPowerMeterProvider provider;
    EXPECT_EQ(provider.id(), QStringLiteral("external.meter"));
    EXPECT_EQ(provider.displayName(), QStringLiteral("Medidores USB-C PD externos"));
    EXPECT_EQ(provider.kind(), ProviderKind::externalMeter);
    EXPECT_EQ(provider.minimumInterval(), 1);
    EXPECT_EQ(
        provider.capabilities(),
        QStringLiteral("Tensión, intensidad y potencia reales por puerto mediante medidores USB-C PD compatibles."));
    EXPECT_TRUE(provider.drivers().isEmpty());
    // An empty driver list has its own reason text, different from the one for drivers that are
    // configured but not connected.
    EXPECT_EQ(provider.availability(),
              ProviderAvailability::unavailable(QStringLiteral("No hay medidores compatibles configurados")));
    EXPECT_TRUE(provider.readings().isEmpty());
}

TEST(ExternalUSBPowerMeterProvider, AvailabilityStopsAtTheFirstConnectedDriver)
{
    auto absent = std::make_shared<FakeDriver>(QStringLiteral("a"), false);
    ExternalUSBPowerMeterProvider onlyAbsent({absent});
    EXPECT_EQ(onlyAbsent.availability(), ProviderAvailability::unavailable(QStringLiteral("Ningún medidor conectado")));

    auto present = std::make_shared<FakeDriver>(QStringLiteral("b"), true);
    auto last = std::make_shared<FakeDriver>(QStringLiteral("c"), true);
    // The order of the list matters here: a says no, b says yes, and c must then not be asked at
    // all. The first driver was already asked through the other provider, so its counter would
    // prove nothing.
    ExternalUSBPowerMeterProvider provider({absent, present, last});
    EXPECT_TRUE(provider.availability().isAvailable());
    EXPECT_EQ(last->connectedCalls, 0);
}

TEST(ExternalUSBPowerMeterProvider, InputPowerIsMeasuredElseCalculatedElseMissing)
{
    // The driver is const, so the non-const isConnected() and channels() cannot be called on it:
    // reading() has to work from the id, the name and the channel it is given.
    const FakeDriver driver(QStringLiteral("km003c"), true);
    const QString meterOrigin = QStringLiteral("Medidor Meter km003c");

    // The channel gives 20 V and 1.5 A but no power, so the power is their product, 30, marked as
    // calculated and with an origin of its own.
    const auto calculated = ExternalUSBPowerMeterProvider::reading(
        driver, MeterChannel{QStringLiteral("1"), QStringLiteral("C1"), 20, 1.5, std::nullopt, std::nullopt}, kNow);
    EXPECT_EQ(calculated.inputPower,
              SourcedValue::make(30, DataSource::calculated, QStringLiteral("Tensión × intensidad del medidor")));
    EXPECT_EQ(calculated.inputVoltage, SourcedValue::make(20, DataSource::measured, meterOrigin));
    EXPECT_EQ(calculated.inputCurrent, SourcedValue::make(1.5, DataSource::measured, meterOrigin));
    EXPECT_EQ(calculated.temperature, SourcedValue::unavailable(meterOrigin));

    // The meter's own 29.7 differs on purpose from the product of 30, so the result shows which of
    // the two was used.
    const auto measured = ExternalUSBPowerMeterProvider::reading(
        driver, MeterChannel{QStringLiteral("1"), QStringLiteral("C1"), 20, 1.5, 29.7, 31.5}, kNow);
    EXPECT_EQ(measured.inputPower, SourcedValue::make(29.7, DataSource::measured, meterOrigin));
    EXPECT_EQ(measured.temperature, SourcedValue::make(31.5, DataSource::measured, meterOrigin));

    // With one factor missing there is no product. The missing power then has the general origin
    // text, while the missing current still names the meter.
    const auto voltageOnly = ExternalUSBPowerMeterProvider::reading(
        driver, MeterChannel{QStringLiteral("1"), QStringLiteral("C1"), 20, std::nullopt, std::nullopt, std::nullopt},
        kNow);
    EXPECT_EQ(voltageOnly.inputPower, SourcedValue::unavailable(QStringLiteral("Sin fuente")));
    EXPECT_EQ(voltageOnly.inputCurrent, SourcedValue::unavailable(meterOrigin));
}

TEST(ExternalUSBPowerMeterProvider, ReadingCarriesTheMeterIdentity)
{
    const FakeDriver driver(QStringLiteral("km003c"), true);
    // All figures are left out, so the test is about identity alone. The key is made of "meter",
    // the driver's id and the channel's id, and the name joins the driver's name with the
    // channel's label.
    const auto reading = ExternalUSBPowerMeterProvider::reading(driver,
                                                                MeterChannel{QStringLiteral("p2"),
                                                                             QStringLiteral("Puerto 2"), std::nullopt,
                                                                             std::nullopt, std::nullopt, std::nullopt},
                                                                kNow);
    EXPECT_EQ(reading.providerID, QStringLiteral("external.meter"));
    EXPECT_EQ(reading.deviceKey, QStringLiteral("meter.km003c.p2"));
    EXPECT_EQ(reading.name, QStringLiteral("Meter km003c · Puerto 2"));
    EXPECT_EQ(reading.model, QStringLiteral("Meter km003c"));
    EXPECT_FALSE(reading.manufacturer.has_value());
    EXPECT_EQ(reading.category, DeviceCategory::other);
    EXPECT_EQ(reading.timestamp, kNow);
    EXPECT_EQ(reading.batteryLevel, SourcedValue::unavailable(QStringLiteral("Sin fuente")));
    EXPECT_FALSE(reading.note || reading.symbolName || reading.adapter || reading.health);
}

TEST(ExternalUSBPowerMeterProvider, NonFiniteMeterFiguresAreNoValue)
{
    const FakeDriver driver(QStringLiteral("m"), true);
    const double inf = std::numeric_limits<double>::infinity();
    // Infinity times 2 is still infinite, so both the voltage and the power derived from it must
    // end up without a value.
    const auto reading = ExternalUSBPowerMeterProvider::reading(
        driver, MeterChannel{QStringLiteral("1"), QStringLiteral("C1"), inf, 2, std::nullopt, std::nullopt}, kNow);
    EXPECT_FALSE(reading.inputVoltage.hasValue());
    EXPECT_FALSE(reading.inputPower.hasValue());
    EXPECT_EQ(reading.inputPower.source, DataSource::unavailable);
}

TEST(ExternalUSBPowerMeterProvider, ReadsConnectedDriversInOrderWithOneTime)
{
    ManualClock clock(kNow);
    // The first channel here and the only one of driver c share the id 1, so the driver's id in
    // the key is what keeps them apart.
    auto first = std::make_shared<FakeDriver>(
        QStringLiteral("a"), true,
        QList<MeterChannel>{{QStringLiteral("1"), QStringLiteral("C1"), 5, 1, std::nullopt, std::nullopt},
                            {QStringLiteral("2"), QStringLiteral("C2"), 9, 2, std::nullopt, std::nullopt}});
    auto absent = std::make_shared<FakeDriver>(QStringLiteral("b"), false);
    auto second = std::make_shared<FakeDriver>(
        QStringLiteral("c"), true,
        QList<MeterChannel>{{QStringLiteral("1"), QStringLiteral("C1"), 20, 3, 60, std::nullopt}});
    ExternalUSBPowerMeterProvider provider({first, absent, second}, clock);

    const auto readings = provider.readings();
    // Two channels from a, none from b and one from c make three, in the order of the driver list
    // and then of each driver's channels.
    ASSERT_EQ(readings.size(), 3);
    EXPECT_EQ(readings[0].deviceKey, QStringLiteral("meter.a.1"));
    EXPECT_EQ(readings[1].deviceKey, QStringLiteral("meter.a.2"));
    EXPECT_EQ(readings[2].deviceKey, QStringLiteral("meter.c.1"));
    for (const auto& reading : readings)
        EXPECT_EQ(reading.timestamp, kNow);
    EXPECT_EQ(absent->channelCalls, 0);
}

TEST(ExternalUSBPowerMeterProvider, AFailingDriverFailsTheWholeRun)
{
    auto good = std::make_shared<FakeDriver>(
        QStringLiteral("a"), true,
        QList<MeterChannel>{{QStringLiteral("1"), QStringLiteral("C1"), 5, 1, std::nullopt, std::nullopt}});
    auto broken = std::make_shared<FakeDriver>(QStringLiteral("b"), true, QList<MeterChannel>{}, true);
    auto after = std::make_shared<FakeDriver>(QStringLiteral("c"), true);
    // The first driver can be read, but its reading is not returned: the exception leaves
    // readings() in place of a partial list.
    ExternalUSBPowerMeterProvider provider({good, broken, after});

    try {
        provider.readings();
        // FAIL() ends the test by returning, so the handler below sees only what readings()
        // throws.
        FAIL() << "the run should fail";
    } catch (const std::exception& error) {
        EXPECT_EQ(describeFailure(error), QStringLiteral("cable suelto"));
    }
    // The run ends at the broken driver, before the third is even asked whether it is connected.
    EXPECT_EQ(after->connectedCalls, 0);
}
