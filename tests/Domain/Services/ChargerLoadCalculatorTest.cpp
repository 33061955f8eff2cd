/*
 * Checks how ChargerLoadCalculator turns a charger profile, an ordered list of port assignments
 * and a table of device readings into a ChargerLoad. A port is occupied when its assignment has a
 * device name or key. Its power then comes from a real reading if there is one, else from a valid
 * estimate, else it is unknown. From the per-port results come the counts, knownTotal(),
 * remaining() and poweredPortIDs(), whose source and origin text must tell how reliable the figure
 * is. The table at the end holds portsInUse() to the same occupancy rule as load().
 */
#include "Domain/Services/ChargerLoadCalculator.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A 100 W desk charger with three USB-C ports.
ChargerProfile hundredWattCharger()
{
    // The ports get the names C1, C2 and C3 in list order, at indexes 0 to 2. Their figures add up
    // to 150, yet the remaining power is worked out from the 100 W total.
    return ChargerProfile::generic(
        {100, GenericChargerSpec::portsFrom({{PortType::usbC, 60}, {PortType::usbC, 60}, {PortType::usbC, 30}}),
         ChargerStyle::desk});
}

// The key doubles as the name. Tests file the reading in the table under the same key, which is
// what ties it to an assignment.
DeviceReading reading(const QString& key, SourcedValue inputPower)
{
    DeviceReading r;
    r.deviceKey = key;
    r.name = key;
    r.inputPower = std::move(inputPower);
    return r;
}

// Gives the assignment both a name and a key. Without an estimate, the port ends up unknown unless
// the readings table has a real value for the key.
PortAssignment device(const QString& port, const QString& key, std::optional<double> estimate = std::nullopt)
{
    return {port, QStringLiteral("Dispositivo ") + key, key, estimate};
}

// An occupied port falls into exactly one of the three groups, so a port counted twice or left out
// breaks the sum.
void expectInvariant(const ChargerLoad& load)
{
    EXPECT_EQ(load.occupiedPorts, load.measuredPorts + load.estimatedPorts + load.unknownPorts);
    EXPECT_LE(load.occupiedPorts, load.ports.size());
}

// Origin texts are part of the expected result, because tests compare whole SourcedValue objects
// with them.
const QString freePort = QStringLiteral("Puerto libre");
const QString noReport = QStringLiteral("El dispositivo no informa de su consumo");
const QString estimateOrigin = QStringLiteral("Estimación introducida para el puerto");

}  // namespace

TEST(ChargerLoadCalculator, NoAssignmentsLeavesEveryPortFree)
{
    const auto profile = ChargerProfile::ankerPrimeA2683();
    const auto load = ChargerLoadCalculator::load(profile, {}, {});
    ASSERT_EQ(load.ports.size(), 6);
    // Ports come out in profile order, including the free ones, so index i means the same port in
    // both lists.
    for (qsizetype i = 0; i < load.ports.size(); ++i) {
        EXPECT_EQ(load.ports[i].port, profile.ports[i]);
        EXPECT_EQ(load.ports[i].deviceName, std::nullopt);
        EXPECT_EQ(load.ports[i].power, SourcedValue::unavailable(freePort));
    }
    EXPECT_EQ(load.occupiedPorts, 0);
    EXPECT_EQ(load.totalMaxWatts, 200.0);
    // With nothing assigned the total is unavailable rather than 0 W, while the remaining power is
    // the full 200 W and counts as calculated.
    EXPECT_EQ(load.knownTotal(), SourcedValue::unavailable(QStringLiteral("Sin dispositivos asignados")));
    EXPECT_EQ(load.remaining(),
              SourcedValue::make(200, DataSource::calculated, QStringLiteral("Nominal sin carga asignada")));
    EXPECT_TRUE(load.poweredPortIDs().isEmpty());
}

TEST(ChargerLoadCalculator, EstimateWithoutDeviceDoesNotOccupyThePort)
{
    // An estimate needs a name or a key beside it. Here there is neither, so the port stays free
    // and the 25 W are left out of the sum.
    const auto load = ChargerLoadCalculator::load(hundredWattCharger(), {{"C1", std::nullopt, std::nullopt, 25.0}}, {});
    EXPECT_EQ(load.occupiedPorts, 0);
    EXPECT_EQ(load.estimatedWatts, 0.0);
    EXPECT_EQ(load.ports[0].power, SourcedValue::unavailable(freePort));
}

TEST(ChargerLoadCalculator, NameAndEstimateGiveAnEstimatedPort)
{
    // A name without a key is enough to occupy a port. The 15 W estimate leaves 100 - 15 = 85 W,
    // and both figures are marked as estimated because they rest on it.
    const auto load = ChargerLoadCalculator::load(hundredWattCharger(),
                                                  {{"C2", QStringLiteral("Lámpara"), std::nullopt, 15.0}}, {});
    EXPECT_EQ(load.ports[1].deviceName, QStringLiteral("Lámpara"));
    EXPECT_EQ(load.ports[1].power, SourcedValue::make(15, DataSource::estimated, estimateOrigin));
    EXPECT_EQ(load.estimatedPorts, 1);
    EXPECT_EQ(load.estimatedWatts, 15.0);
    EXPECT_EQ(load.knownTotal(),
              SourcedValue::make(15, DataSource::estimated, QStringLiteral("Suma de puertos medidos y estimados")));
    EXPECT_EQ(load.remaining(),
              SourcedValue::make(85, DataSource::estimated, QStringLiteral("Nominal menos potencia estimada")));
    // An estimate does not show that power is flowing, so the port is not listed as powered.
    EXPECT_TRUE(load.poweredPortIDs().isEmpty());
}

TEST(ChargerLoadCalculator, EstimatesThatCountAndThatDoNot)
{
    const double notANumber = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        std::optional<double> estimate;
        bool estimated;
    };
    // Zero is a valid estimate. Negative, NaN and infinite ones are treated like an absent one:
    // the port remains occupied through its name but becomes unknown, and the bad number goes
    // nowhere.
    const Case cases[] = {
        {"zero", 0.0, true},        {"positive", 7.5, true},       {"negative", -1.0, false},
        {"NaN", notANumber, false}, {"infinite", infinity, false}, {"absent", std::nullopt, false},
    };
    for (const auto& c : cases) {
        const auto load = ChargerLoadCalculator::load(hundredWattCharger(),
                                                      {{"C1", QStringLiteral("Radio"), std::nullopt, c.estimate}}, {});
        expectInvariant(load);
        EXPECT_EQ(load.occupiedPorts, 1) << c.name;
        EXPECT_EQ(load.estimatedPorts, c.estimated ? 1 : 0) << c.name;
        EXPECT_EQ(load.unknownPorts, c.estimated ? 0 : 1) << c.name;
        if (c.estimated) {
            EXPECT_EQ(load.ports[0].power, SourcedValue::make(*c.estimate, DataSource::estimated, estimateOrigin))
                << c.name;
            // Also holds for the zero case: a known total of 0 W has a value and differs from an
            // unavailable total.
            EXPECT_TRUE(load.knownTotal().value) << c.name;
        } else {
            EXPECT_EQ(load.ports[0].power, SourcedValue::unavailable(noReport)) << c.name;
        }
    }
}

TEST(ChargerLoadCalculator, KeyWithoutReadingAndNoEstimateIsUnknown)
{
    // The key has no entry in the readings table and there is no estimate to fall back on. With no
    // known port at all, both the total and the remaining power are unavailable, each with its own
    // reason.
    const auto load = ChargerLoadCalculator::load(hundredWattCharger(), {device("C1", "usb.X")}, {});
    EXPECT_EQ(load.unknownPorts, 1);
    EXPECT_EQ(load.ports[0].power, SourcedValue::unavailable(noReport));
    EXPECT_EQ(load.knownTotal(), SourcedValue::unavailable(QStringLiteral("Ningún puerto tiene medición")));
    EXPECT_EQ(load.remaining(), SourcedValue::unavailable(QStringLiteral("Faltan mediciones")));
}

TEST(ChargerLoadCalculator, KeyAloneOccupiesWithoutAName)
{
    const QHash<QString, DeviceReading> readings{
        {"mac.internal", reading("mac.internal", SourcedValue::make(30, DataSource::measured, "PDTR"))}};
    const auto load = ChargerLoadCalculator::load(hundredWattCharger(),
                                                  {{"C3", std::nullopt, "mac.internal", std::nullopt}}, readings);
    EXPECT_EQ(load.occupiedPorts, 1);
    // The reading carries a name, but it is not copied to the port: the device name comes from the
    // assignment alone.
    EXPECT_EQ(load.ports[2].deviceName, std::nullopt);
    EXPECT_EQ(load.ports[2].power.value, 30.0);
}

TEST(ChargerLoadCalculator, RealReadingWinsOverTheEstimate)
{
    const auto measured = SourcedValue::make(12, DataSource::measured, QStringLiteral("SMC PDTR"));
    // The 30 W estimate is dropped entirely once a real reading exists. It is missing from
    // estimatedWatts too, and the remaining power is 100 - 12 = 88 W.
    const auto load = ChargerLoadCalculator::load(hundredWattCharger(), {device("C1", "mac.internal", 30.0)},
                                                  {{"mac.internal", reading("mac.internal", measured)}});
    EXPECT_EQ(load.ports[0].power, measured);
    EXPECT_EQ(load.measuredPorts, 1);
    EXPECT_EQ(load.estimatedPorts, 0);
    EXPECT_EQ(load.estimatedWatts, 0.0);
    // The port keeps the measured source of its reading, but the total is labelled calculated even
    // with a single port, because it is a sum.
    EXPECT_EQ(load.knownTotal(), SourcedValue::make(12, DataSource::calculated,
                                                    QStringLiteral("Suma de potencias medidas por los dispositivos")));
    EXPECT_EQ(load.remaining(),
              SourcedValue::make(88, DataSource::calculated, QStringLiteral("Nominal menos potencia medida")));

    // A calculated reading is real too, and keeps its own source and origin.
    const auto calculated = SourcedValue::make(9, DataSource::calculated, QStringLiteral("V × A"));
    const auto second = ChargerLoadCalculator::load(hundredWattCharger(), {device("C1", "k", 30.0)},
                                                    {{"k", reading("k", calculated)}});
    EXPECT_EQ(second.ports[0].power, calculated);
}

TEST(ChargerLoadCalculator, ReadingsThatAreNotRealFallBack)
{
    // A reading is real when its source is measured or calculated and it also has a finite value.
    // The first three entries have the wrong source; the last two say measured but hold no number
    // or an infinite one.
    const QList<SourcedValue> notReal{
        SourcedValue::make(20, DataSource::manual, "a mano"),
        SourcedValue::make(20, DataSource::estimated, "estimado"),
        SourcedValue::unavailable("sin dato"),
        SourcedValue{std::nullopt, DataSource::measured, "vacío"},
        SourcedValue{std::numeric_limits<double>::infinity(), DataSource::measured, "roto"},
    };
    for (const auto& power : notReal) {
        const QHash<QString, DeviceReading> readings{{"k", reading("k", power)}};
        const auto withEstimate = ChargerLoadCalculator::load(hundredWattCharger(), {device("C1", "k", 5.0)}, readings);
        EXPECT_EQ(withEstimate.estimatedPorts, 1) << power.origin.toStdString();
        // The result must be the 5 W estimate and not the 20 W that some of these readings carry.
        EXPECT_EQ(withEstimate.ports[0].power.value, 5.0);
        const auto without = ChargerLoadCalculator::load(hundredWattCharger(), {device("C1", "k")}, readings);
        EXPECT_EQ(without.unknownPorts, 1) << power.origin.toStdString();
    }
}

TEST(ChargerLoadCalculator, UnknownPortLeavesKnownTotalButNoRemaining)
{
    const QHash<QString, DeviceReading> readings{
        {"a", reading("a", SourcedValue::make(40, DataSource::measured, "m"))}};
    // C1 is known and C2 is not. The total still reports the 40 W that are known, but subtracting
    // them would suggest 60 W free when C2 may be drawing some of that, so no remaining power is
    // given.
    const auto load = ChargerLoadCalculator::load(hundredWattCharger(), {device("C1", "a"), device("C2", "missing")},
                                                  readings);
    expectInvariant(load);
    EXPECT_EQ(load.knownTotal(), SourcedValue::make(40, DataSource::calculated,
                                                    QStringLiteral("Suma de potencias medidas por los dispositivos")));
    EXPECT_EQ(load.remaining(), SourcedValue::unavailable(QStringLiteral("1 puerto(s) sin medición")));

    const auto twoUnknown = ChargerLoadCalculator::load(
        hundredWattCharger(), {device("C1", "a"), device("C2", "x"), device("C3", "y")}, readings);
    // The reason counts the unknown ports, here C2 and C3.
    EXPECT_EQ(twoUnknown.remaining().origin, QStringLiteral("2 puerto(s) sin medición"));
}

TEST(ChargerLoadCalculator, MixedMeasuredAndEstimatedAndOverload)
{
    const QHash<QString, DeviceReading> readings{
        {"a", reading("a", SourcedValue::make(70, DataSource::measured, "m"))},
        {"b", reading("b", SourcedValue::make(50, DataSource::measured, "m"))}};
    // 70 W measured plus 10 W estimated gives 80 W. One estimated port is enough to mark the total
    // and the remaining 20 W as estimated.
    const auto mixed = ChargerLoadCalculator::load(hundredWattCharger(),
                                                   {device("C1", "a"), device("C3", "none", 10.0)}, readings);
    EXPECT_EQ(mixed.knownTotal(),
              SourcedValue::make(80, DataSource::estimated, QStringLiteral("Suma de puertos medidos y estimados")));
    EXPECT_EQ(mixed.remaining(),
              SourcedValue::make(20, DataSource::estimated, QStringLiteral("Nominal menos potencia estimada")));

    // 70 + 50 = 120 W exceeds the 100 W charger. The total shows the excess as it is, while the
    // remaining power stops at 0 instead of going to -20.
    const auto overload = ChargerLoadCalculator::load(hundredWattCharger(), {device("C1", "a"), device("C2", "b")},
                                                      readings);
    EXPECT_EQ(overload.knownTotal().value, 120.0);
    EXPECT_EQ(overload.remaining(),
              SourcedValue::make(0, DataSource::calculated, QStringLiteral("Nominal menos potencia medida")));
}

TEST(ChargerLoadCalculator, PoweredPortsNeedARealReadingAboveHalfAWatt)
{
    // The limit is exclusive: exactly 0.5 W does not count as powered, 0.6 W does. A calculated
    // reading qualifies like a measured one, whereas the 50 W on C3 is an estimate and does not,
    // however large.
    const QHash<QString, DeviceReading> readings{
        {"half", reading("half", SourcedValue::make(0.5, DataSource::measured, "m"))},
        {"more", reading("more", SourcedValue::make(0.6, DataSource::calculated, "m"))}};
    const auto load = ChargerLoadCalculator::load(
        hundredWattCharger(), {device("C1", "half"), device("C2", "more"), device("C3", "none", 50.0)}, readings);
    EXPECT_EQ(load.poweredPortIDs(), QSet<QString>{"C2"});
}

TEST(ChargerLoadCalculator, OnlyTheFirstAssignmentOfAPortCounts)
{
    // C9 is not a port of this profile and is ignored. C1 takes its first entry, so the sum is 10
    // W and not 20 or 30. Port names are case-sensitive, which leaves C2 free despite the entry
    // for "c2".
    const QList<PortAssignment> assignments{
        {"C9", "Fantasma", std::nullopt, 99.0},
        {"C1", "Primero", std::nullopt, 10.0},
        {"C1", "Segundo", std::nullopt, 20.0},
        {"c2", "Minúsculas", std::nullopt, 20.0},
    };
    const auto load = ChargerLoadCalculator::load(hundredWattCharger(), assignments, {});
    expectInvariant(load);
    EXPECT_EQ(load.occupiedPorts, 1);
    EXPECT_EQ(load.ports[0].deviceName, QStringLiteral("Primero"));
    EXPECT_EQ(load.estimatedWatts, 10.0);
    EXPECT_EQ(load.ports[1].power, SourcedValue::unavailable(freePort));
}

namespace {

struct InUseCase {
    // Also becomes part of the generated test name, so it must be unique in the table and limited
    // to characters GoogleTest accepts there, such as letters and digits.
    const char* name;
    QList<PortAssignment> assignments;
    int expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// InUseCase. Failure messages then show the case name instead of raw bytes.
void PrintTo(const InUseCase& c, std::ostream* os) { *os << c.name; }

class PortsInUse : public ::testing::TestWithParam<InUseCase> {};

TEST_P(PortsInUse, CountsThePortsTheLoadOccupies)
{
    const InUseCase& c = GetParam();
    EXPECT_EQ(ChargerLoadCalculator::portsInUse(hundredWattCharger(), c.assignments), c.expected);
    // Passes no readings, because occupancy follows from the assignments alone. Checking both
    // functions against one number keeps the short count and the full calculation from drifting
    // apart.
    EXPECT_EQ(ChargerLoadCalculator::load(hundredWattCharger(), c.assignments, {}).occupiedPorts, c.expected);
}

// It has an estimate but no name or key, so it occupies nothing. As the first entry for C2 it
// still hides a later device on that port, which is why the case with "late" expects 0.
const PortAssignment gone{QStringLiteral("C2"), std::nullopt, std::nullopt, 12.0};  // its device no longer exists

// Cases with one entry per port test what occupies a port; the others test which entries are
// considered at all: the first per port, with an exactly matching port name. The lambda at the end
// names each test after its case instead of its index.
INSTANTIATE_TEST_SUITE_P(
    Table, PortsInUse,
    ::testing::Values(InUseCase{"NoAssignments", {}, 0},
                      InUseCase{"DevicesOnTwoPorts", {device("C1", "a"), device("C3", "b")}, 2},
                      InUseCase{"EstimateAloneIsFree", {{"C1", std::nullopt, std::nullopt, 25.0}}, 0},
                      InUseCase{"PortWhoseDeviceIsGoneIsFree", {device("C1", "a"), gone}, 1},
                      InUseCase{"OnlyTheFirstAssignmentOfAPortCounts", {gone, device("C2", "late")}, 0},
                      InUseCase{"DuplicateAssignmentsCountThePortOnce", {device("C1", "a"), device("C1", "b")}, 1},
                      InUseCase{"PortsOutsideTheProfileAreNotCounted", {device("C9", "a"), device("c1", "b")}, 0},
                      InUseCase{"KeyAloneOccupies", {{"C3", std::nullopt, QStringLiteral("usb.1"), std::nullopt}}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
