/*
 * Feeds implausible powers and battery levels (not a number, infinite, huge, negative) into the
 * energy, statistics and charger load calculators and checks that they spoil no figure.
 * `seriesWith` puts one odd value into an otherwise steady charging series, and `loadWith` puts
 * one into a charger with three ports. A refused value must act like a missing one, so the figures
 * that remain are those of the ordinary values around it. What is refused depends on the figure: a
 * period's energy accepts negative watts, a charging session or a port estimate does not.
 */
#include "Domain/Services/ChargerLoadCalculator.h"
#include "Domain/Services/EnergyCalculator.h"
#include "Domain/Services/StatisticsCalculator.h"

#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <QTimeZone>

#include <cmath>
#include <limits>

namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();
// In seconds. Dropping the sixth point leaves its neighbours 120 s apart, still within this limit,
// so the covered time stays 600 s.
constexpr double maxGap = 300;
constexpr qint64 start = 1'700'000'000'000;

// Eleven measured points a minute apart at 10 W while charging, the sixth
// carrying `middle` instead, with levels from 40 to 50 %.
QList<PowerSample> seriesWith(double middle, std::optional<double> firstLevel = 40)
{
    QList<PowerSample> samples;
    for (int i = 0; i <= 10; ++i) {
        PowerSample s;
        s.timestamp = timestampFromMSecs(start + i * 60'000);
        s.deviceKey = QStringLiteral("usb.1");
        s.deviceName = QStringLiteral("iPad");
        s.inputPower = i == 5 ? middle : 10.0;
        s.inputPowerSource = DataSource::measured;
        s.batteryLevel = i == 0 ? firstLevel : std::optional<double>(40 + i);
        s.batteryLevelSource = DataSource::measured;
        s.chargingState = ChargingState::charging;
        samples.append(s);
    }
    return samples;
}

struct PowerCase {
    const char* name;
    double middle;
    double peak;      // what the summary then reports
    double average;   // mean of the points above 0.5 W
    bool middleUsed;  // the point takes part in the energy
};

class PowerFigures : public ::testing::TestWithParam<PowerCase> {};

// Ten points of 10 W over 600 s give 1.667 Wh whenever the middle one is refused. The session, the
// distribution, the day and the running total are checked too, since a bad value let through in
// one of them need not show in the others.
TEST_P(PowerFigures, OnlyPlausiblePowersReachEnergyAveragesAndPeaks)
{
    const PowerCase& c = GetParam();
    const auto samples = seriesWith(c.middle);

    const auto energy = EnergyCalculator::integrate(samples, maxGap, std::nullopt);
    ASSERT_TRUE(energy.has_value());
    EXPECT_TRUE(std::isfinite(energy->wattHours));
    EXPECT_EQ(energy->sampleCount, c.middleUsed ? 11 : 10);
    EXPECT_DOUBLE_EQ(energy->coveredSeconds, 600);
    if (!c.middleUsed) {
        EXPECT_NEAR(energy->wattHours, 10.0 * 600 / 3600, 1e-9);
    }

    const PowerSummary summary = StatisticsCalculator::summary(samples, maxGap, std::nullopt);
    ASSERT_TRUE(summary.peakPower && summary.averagePower);
    EXPECT_DOUBLE_EQ(*summary.peakPower, c.peak);
    EXPECT_DOUBLE_EQ(*summary.averagePower, c.average);
    EXPECT_EQ(summary.realSampleCount, c.middleUsed ? 11 : 10);
    ASSERT_EQ(summary.sessions.size(), 1);
    EXPECT_DOUBLE_EQ(*summary.sessions[0].peakPower, c.peak);
    EXPECT_TRUE(std::isfinite(summary.sessions[0].energy->wattHours));

    const auto shares = StatisticsCalculator::distribution(samples, maxGap);
    ASSERT_EQ(shares.size(), 1);
    EXPECT_DOUBLE_EQ(shares[0].wattHours, energy->wattHours);
    // The series starts at 22:13:20 UTC and lasts ten minutes, so it stays within one UTC day and
    // loses no stretch at midnight.
    const auto daily = StatisticsCalculator::dailyEnergy(samples, maxGap, QTimeZone::utc());
    ASSERT_EQ(daily.size(), 1);
    EXPECT_DOUBLE_EQ(daily[0].second, energy->wattHours);
    const auto running = EnergyCalculator::cumulative(samples, maxGap);
    ASSERT_FALSE(running.isEmpty());
    EXPECT_DOUBLE_EQ(running.last().second, energy->wattHours);
}

// A kilowatt gives (10 * 10 + 1000) / 11 = 100 W on average. Negative zero counts as a sample but
// lies below the 0.5 W floor, so the average is still that of the ten others.
INSTANTIATE_TEST_SUITE_P(Middle, PowerFigures,
                         ::testing::Values(PowerCase{"NotANumberIsLeftOut", nan, 10, 10, false},
                                           PowerCase{"InfinityIsLeftOut", inf, 10, 10, false},
                                           PowerCase{"MinusInfinityIsLeftOut", -inf, 10, 10, false},
                                           PowerCase{"HugeIsLeftOut", 1e308, 10, 10, false},
                                           PowerCase{"MinusHugeIsLeftOut", -1e308, 10, 10, false},
                                           PowerCase{"BeyondAMegawattIsLeftOut", 1.5e6, 10, 10, false},
                                           PowerCase{"AKilowattCounts", 1000, 1000, 1100.0 / 11, true},
                                           PowerCase{"NegativeZeroCountsAsZero", -0.0, 10, 10, true}),
                         CaseName());

struct SessionPowerCase {
    const char* name;
    double middle;
};

// GoogleTest finds this by argument-dependent lookup and prints the name of a failing case instead
// of its raw bytes.
void PrintTo(const SessionPowerCase& c, std::ostream* os) { *os << c.name; }

class NegativeSessionPower : public ::testing::TestWithParam<SessionPowerCase> {};

// A charging session takes energy in: a negative input power is no figure of
// it, and the session reads as if that sample had no power at all.
TEST_P(NegativeSessionPower, IsLeftOutOfTheSessionsEnergyPeakAndAverage)
{
    // The 60 is the shortest run, in seconds, that makes a session; this one lasts 600 s.
    const auto sessions = StatisticsCalculator::sessions(seriesWith(GetParam().middle), maxGap, 60);
    ASSERT_EQ(sessions.size(), 1);
    const ChargingSession& session = sessions[0];
    ASSERT_TRUE(session.energy && session.peakPower && session.averagePower);
    EXPECT_EQ(session.energy->sampleCount, 10);
    // Counted as it is, -50 W would pull two stretches down to a mean of -20 W and the energy from
    // 6000 Ws to 2400 Ws.
    EXPECT_DOUBLE_EQ(session.energy->coveredSeconds, 600);
    EXPECT_NEAR(session.energy->wattHours, 10.0 * 600 / 3600, 1e-12);
    EXPECT_EQ(*session.peakPower, 10);
    EXPECT_EQ(*session.averagePower, 10);

    // Without the sample's power the session is the same in every figure.
    auto withoutPower = seriesWith(10);
    withoutPower[5].inputPower = std::nullopt;
    // `value(0)` gives a default session if the list is empty, so a missing session fails the
    // comparison rather than reading past the end.
    EXPECT_EQ(session, StatisticsCalculator::sessions(withoutPower, maxGap, 60).value(0));
}

// The last case puts the boundary at zero itself: even a tiny negative power is refused.
INSTANTIATE_TEST_SUITE_P(Middle, NegativeSessionPower,
                         ::testing::Values(SessionPowerCase{"MinusFiftyWatts", -50},
                                           SessionPowerCase{"MinusAKilowatt", -1000},
                                           SessionPowerCase{"JustBelowZero", -1e-9}),
                         CaseName());

// The charging state alone makes the session; its power figures are then empty, not zero. The same
// samples give the period -20 W for 600 s, or -3.33 Wh.
TEST(NegativeSessionPowerThroughout, GivesASessionWithoutEnergyRatherThanANegativeOne)
{
    auto samples = seriesWith(-20);
    for (auto& sample : samples)
        sample.inputPower = -20.0;
    const auto sessions = StatisticsCalculator::sessions(samples, maxGap, 60);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].energy, std::nullopt);
    EXPECT_EQ(sessions[0].peakPower, std::nullopt);
    EXPECT_EQ(sessions[0].averagePower, std::nullopt);
    // The period's own energy still follows the samples as they are.
    const auto energy = EnergyCalculator::integrate(samples, maxGap, std::nullopt);
    ASSERT_TRUE(energy);
    EXPECT_NEAR(energy->wattHours, -20.0 * 600 / 3600, 1e-12);
}

// The start level goes empty and does not fall back to the 41 % of the second sample. The end
// level, from another sample, is untouched.
TEST(OutOfRangeLevels, ASessionShowsNoLevelOutsideZeroToAHundred)
{
    for (const double level : {150.0, -5.0, inf, -inf, 1e308, nan}) {
        const auto sessions = StatisticsCalculator::sessions(seriesWith(10, level), maxGap, 60);
        ASSERT_EQ(sessions.size(), 1) << level;
        EXPECT_EQ(sessions[0].startLevel, std::nullopt) << level;
        EXPECT_EQ(sessions[0].endLevel, std::optional<double>(50)) << level;
    }
    const auto sessions = StatisticsCalculator::sessions(seriesWith(10, -0.0), maxGap, 60);
    ASSERT_EQ(sessions.size(), 1);
    ASSERT_TRUE(sessions[0].startLevel.has_value());
    // `==` treats -0.0 and 0.0 as equal, so the sign bit is what shows that a negative zero became
    // a plain one.
    EXPECT_FALSE(std::signbit(*sessions[0].startLevel));
}

// A 100 W charger with three USB-C ports: a measured lamp on C1 (20 W), a
// radio with `estimate` on C2 and a clock estimated at 5 W on C3.
ChargerLoad loadWith(std::optional<double> estimate, double measured = 20)
{
    const auto profile = ChargerProfile::generic(
        {100, GenericChargerSpec::portsFrom({{PortType::usbC, 60}, {PortType::usbC, 60}, {PortType::usbC, 30}}),
         ChargerStyle::desk});
    DeviceReading lamp;
    lamp.deviceKey = QStringLiteral("usb.lamp");
    lamp.inputPower = SourcedValue::make(measured, DataSource::measured, QStringLiteral("Sensor"));
    // The key `usb.lamp` ties port C1 to its reading in the last argument. C2 and C3 have no key,
    // just an estimate in watts.
    return ChargerLoadCalculator::load(profile,
                                       {{"C1", QStringLiteral("Lámpara"), QStringLiteral("usb.lamp"), std::nullopt},
                                        {"C2", QStringLiteral("Radio"), std::nullopt, estimate},
                                        {"C3", QStringLiteral("Reloj"), std::nullopt, 5.0}},
                                       {{QStringLiteral("usb.lamp"), lamp}});
}

struct EstimateCase {
    const char* name;
    double estimate;
};

class PortEstimates : public ::testing::TestWithParam<EstimateCase> {};

// Known are the lamp's 20 W and the clock's 5 W. The remaining power stays empty rather than 75 W,
// since the port without a figure may draw more.
TEST_P(PortEstimates, ThatAreNoPlausiblePowerLeaveThePortUnknown)
{
    const ChargerLoad load = loadWith(GetParam().estimate);
    EXPECT_EQ(load.ports[1].power.value, std::nullopt);
    EXPECT_EQ(load.ports[1].power.source, DataSource::unavailable);
    EXPECT_EQ(load.unknownPorts, 1);
    EXPECT_EQ(load.estimatedPorts, 1);
    EXPECT_EQ(load.estimatedWatts, 5.0);
    EXPECT_EQ(load.knownTotal().value, std::optional<double>(25.0));
    EXPECT_EQ(load.remaining().value, std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Stored, PortEstimates,
                         ::testing::Values(EstimateCase{"NotANumber", nan}, EstimateCase{"Infinity", inf},
                                           EstimateCase{"MinusInfinity", -inf}, EstimateCase{"Huge", 1e308},
                                           EstimateCase{"MinusHuge", -1e308}, EstimateCase{"Negative", -5},
                                           EstimateCase{"BeyondAMegawatt", 2e6}),
                         CaseName());

// A refused reading leaves C1 unknown, and the total falls to the estimates, 10 + 5 W. No port
// counts as powered then, so an estimate alone does not make one.
TEST(OutOfRangeMeasurements, AGiganticReadingCountsAsNoMeasurement)
{
    for (const double measured : {1e308, -1e308, 2e6}) {
        const ChargerLoad load = loadWith(10, measured);
        EXPECT_EQ(load.measuredPorts, 0) << measured;
        EXPECT_EQ(load.measuredWatts, 0.0) << measured;
        EXPECT_EQ(load.unknownPorts, 1) << measured;
        EXPECT_EQ(load.knownTotal().value, std::optional<double>(15.0)) << measured;
        EXPECT_TRUE(load.poweredPortIDs().isEmpty()) << measured;
    }
    // The same setup with a plausible reading gives 20 + 10 + 5 W, so it is the value, not the
    // setup, that is refused above.
    const ChargerLoad ordinary = loadWith(10, 20);
    EXPECT_EQ(ordinary.measuredPorts, 1);
    EXPECT_EQ(ordinary.knownTotal().value, std::optional<double>(35.0));
}

}  // namespace
