/*
 * Checks that numbers which make no sense, once in a store file, are read as absent while the rest
 * of the row survives. The parameterised tests build a store through the normal API, overwrite one
 * column over a raw SQLite connection, open the store again and compare what the records report
 * with what the case expects. Generic chargers get the same treatment with their whole JSON blob
 * replaced, and the last test also saves an edited record and looks at the row it leaves. Build,
 * raw write and reopen must come in that order, because the raw write needs an existing row and
 * the reopened store has to meet the altered value.
 */
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/HistoryRepository.h"
#include "Data/PortAssignmentRecord.h"
#include "StoreTestSupport.h"

#include "Support/CaseName.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

namespace {

// NaN and the infinities serve only as stored values, never as expected ones. NaN is not equal
// even to itself, so an exact comparison against it could not succeed.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();
constexpr double inf = std::numeric_limits<double>::infinity();

// One value to plant and the reading it should give. The column text is used twice, as the column
// to overwrite and as the key by which the field helpers pick the member to check, so it must
// match in both places.
struct Case {
    const char* name;
    const char* column;
    StoredNumber stored;
    std::optional<double> read;  // none: the figure reads as absent
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// the type. Without it a failing case would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// Each numeric column of a record with one out-of-range or ordinary value.
class OutOfRangeRecords : public StoreFileTest, public ::testing::WithParamInterface<Case> {
protected:
    // Saves the records `fill` adds, writes the case's value into its column
    // of every row of `table`, and opens the store again.
    std::unique_ptr<StoreContainer> reopenedWithCase(const std::function<void(StoreContext&)>& fill,
                                                     const std::string& table)
    {
        buildStore(storePath(), fill);
        // The raw connection goes around the record setters, so the value reaches the file without
        // passing through them.
        auto db = rawConnection();
        writeStoredNumber(db, table, GetParam().column, GetParam().stored);
        return open();
    }
};

std::optional<double> deviceField(const DeviceRecord& device, const std::string& column)
{
    if (column == "manualBatteryLevel")
        return device.manualBatteryLevel();
    if (column == "capacitymAh")
        return device.capacitymAh();
    if (column == "capacityWh")
        return device.capacityWh();
    if (column == "maxOutputWatts")
        return device.maxOutputWatts();
    // The failure is needed because the empty result alone would satisfy each case that expects an
    // absent figure, and a misspelt column would then pass.
    ADD_FAILURE() << "no such column " << column;
    return std::nullopt;
}

void expectRead(const std::optional<double>& actual, const std::optional<double>& expected)
{
    // Presence is compared first, so that the expected value is dereferenced below only when both
    // sides hold one. A failed ASSERT leaves this helper but not the calling test, so a caller
    // looping over rows goes on to the next.
    ASSERT_EQ(actual.has_value(), expected.has_value()) << (actual ? *actual : 0.0);
    if (actual) {
        EXPECT_EQ(*actual, *expected);
        // -0.0 == 0.0 is true, so the comparison above cannot tell the two apart and the sign bit
        // is checked separately. For a stored -0.0 with 0.0 expected, a reading of -0.0 passes the
        // first check and fails here.
        EXPECT_FALSE(*actual == 0 && std::signbit(*actual)) << "read as -0";
    }
}

// The empty subclass gives this test a parameter list of its own. A suite's tests run with all the
// cases instantiated for its fixture, so sharing one fixture would mix device, port and sample
// columns.
class DeviceNumbers : public OutOfRangeRecords {};

TEST_P(DeviceNumbers, ReadOnlyAsPlausibleFigures)
{
    const auto container = reopenedWithCase(
        [](StoreContext& context) {
            auto device = std::make_shared<DeviceRecord>(QStringLiteral("Batería"), QString(), QString(),
                                                         DeviceCategory::powerBank, std::nullopt);
            // All four columns under test start with ordinary figures, so a field that reads as
            // absent lost its figure to the planted value and was not simply left unset.
            device->setManualBatteryLevel(50);
            device->setCapacitymAh(10000);
            device->setCapacityWh(37);
            device->setMaxOutputWatts(20);
            context.insert(device);
        },
        "DeviceRecord");
    const auto devices = container->mainContext().fetch<DeviceRecord>();
    ASSERT_EQ(devices.size(), 1);
    expectRead(deviceField(*devices[0], GetParam().column), GetParam().read);
    // One unreadable number must not cost the row its other data, so the name is checked in each
    // case.
    EXPECT_EQ(devices[0]->name(), QStringLiteral("Batería"));
}

// The cases fix both sides of the limits: a level of 100 is kept while 150 and -5 are not, and an
// output of 140 is kept while 2e6 is not. Text in a numeric column reads as absent, not as 0.
INSTANTIATE_TEST_SUITE_P(Stored, DeviceNumbers,
                         ::testing::Values(Case{"LevelNotANumber", "manualBatteryLevel", nan, std::nullopt},
                                           Case{"LevelInfinity", "manualBatteryLevel", inf, std::nullopt},
                                           Case{"LevelMinusInfinity", "manualBatteryLevel", -inf, std::nullopt},
                                           Case{"LevelHuge", "manualBatteryLevel", 1e308, std::nullopt},
                                           Case{"LevelNegative", "manualBatteryLevel", -5.0, std::nullopt},
                                           Case{"LevelAboveFull", "manualBatteryLevel", 150.0, std::nullopt},
                                           Case{"LevelText", "manualBatteryLevel", std::string("lleno"), std::nullopt},
                                           Case{"LevelNegativeZero", "manualBatteryLevel", -0.0, 0.0},
                                           Case{"LevelFull", "manualBatteryLevel", 100.0, 100.0},
                                           Case{"CapacityHuge", "capacitymAh", 1e308, std::nullopt},
                                           Case{"CapacityNegative", "capacitymAh", -1.0, std::nullopt},
                                           Case{"CapacityLarge", "capacitymAh", 999999.0, 999999.0},
                                           Case{"EnergyInfinity", "capacityWh", inf, std::nullopt},
                                           Case{"EnergyText", "capacityWh", std::string("x"), std::nullopt},
                                           Case{"OutputMinusHuge", "maxOutputWatts", -1e308, std::nullopt},
                                           Case{"OutputBeyondAMegawatt", "maxOutputWatts", 2e6, std::nullopt},
                                           Case{"OutputOrdinary", "maxOutputWatts", 140.0, 140.0}),
                         CaseName());

class PortEstimates : public OutOfRangeRecords {};

TEST_P(PortEstimates, ReadOnlyAsPlausibleFigures)
{
    const auto container = reopenedWithCase(
        [](StoreContext& context) {
            auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
            context.insert(charger);
            // The sync has to come before the next line, because first() needs a list that is not
            // empty.
            charger->syncPorts(*charger->profile(), context);
            charger->ports().first()->setEstimatedWatts(12);
        },
        "PortAssignmentRecord");
    const auto ports = container->mainContext().fetch<PortAssignmentRecord>();
    // The count guards the loop, which would check nothing on an empty list. All six ports are
    // expected to give the case's reading, although only the first was given an estimate, because
    // the raw write covers every row.
    ASSERT_EQ(ports.size(), 6);
    for (const auto& port : ports)
        expectRead(port->estimatedWatts(), GetParam().read);
}

// The ordinary figure, 7.5, differs from the 12 set while filling, so that case also shows that
// the raw write is what gets read back.
INSTANTIATE_TEST_SUITE_P(Stored, PortEstimates,
                         ::testing::Values(Case{"NotANumber", "estimatedWatts", nan, std::nullopt},
                                           Case{"Infinity", "estimatedWatts", inf, std::nullopt},
                                           Case{"MinusInfinity", "estimatedWatts", -inf, std::nullopt},
                                           Case{"Huge", "estimatedWatts", 1e308, std::nullopt},
                                           Case{"Negative", "estimatedWatts", -5.0, std::nullopt},
                                           Case{"Text", "estimatedWatts", std::string("doce"), std::nullopt},
                                           Case{"NegativeZero", "estimatedWatts", -0.0, 0.0},
                                           Case{"Ordinary", "estimatedWatts", 7.5, 7.5}),
                         CaseName());

// The source column that goes with each sample number, if any.
const char* sourceColumnOf(const std::string& column)
{
    // The test uses the result only to learn whether a column has a source at all. Voltage,
    // current and temperature have none and give null.
    if (column == "inputPower")
        return "inputPowerSource";
    if (column == "batteryPower")
        return "batteryPowerSource";
    if (column == "batteryLevel")
        return "batteryLevelSource";
    return nullptr;
}

std::optional<double> sampleField(const PowerSample& sample, const std::string& column)
{
    if (column == "inputPower")
        return sample.inputPower;
    if (column == "batteryPower")
        return sample.batteryPower;
    if (column == "batteryLevel")
        return sample.batteryLevel;
    if (column == "voltage")
        return sample.voltage;
    if (column == "current")
        return sample.current;
    if (column == "temperature")
        return sample.temperature;
    ADD_FAILURE() << "no such column " << column;
    return std::nullopt;
}

// Call this only for columns that have a source. Any name other than the two power columns falls
// through to the level's source, so "voltage" would get that one without a failure.
DataSource sourceField(const PowerSample& sample, const std::string& column)
{
    if (column == "inputPower")
        return sample.inputPowerSource;
    if (column == "batteryPower")
        return sample.batteryPowerSource;
    return sample.batteryLevelSource;
}

class SampleNumbers : public OutOfRangeRecords {};

// Both ways the store reads samples (records and the fast value read) agree.
TEST_P(SampleNumbers, ReadOnlyAsPlausibleFiguresOnBothReadPaths)
{
    const auto container = reopenedWithCase(
        [](StoreContext& context) {
            PowerSample sample = makeSample(1'700'000'000'000, QStringLiteral("usb.1"));
            sample.batteryPower = -3.5;
            // The source must be set along with the figure, since the test expects a kept figure
            // to have a source other than unavailable, as in the case that stores -40.
            sample.batteryPowerSource = DataSource::measured;
            sample.voltage = 12.1;
            sample.current = 0.3;
            sample.temperature = 31;
            HistoryRepository(context).insert({sample});
        },
        "SampleRecord");
    const std::string column = GetParam().column;
    const auto values = container->mainContext().fetchSampleValues({{}, true});
    const auto records = container->mainContext().fetch<SampleRecord>();
    ASSERT_EQ(values.size(), 1);
    ASSERT_EQ(records.size(), 1);
    // Both readings are held to the same expected value, which is how the two paths are shown to
    // agree.
    for (const PowerSample& sample : {values[0], records[0]->sample()}) {
        expectRead(sampleField(sample, column), GetParam().read);
        if (sourceColumnOf(column)) {
            const bool kept = GetParam().read.has_value();
            // A figure and its source stand or fall together, although only the figure's column
            // was overwritten. With 96.5 stored the source must not be unavailable; with infinity
            // stored it must be.
            EXPECT_EQ(sourceField(sample, column) == DataSource::unavailable, !kept);
        }
    }
}

// Here a minus sign is not wrong in itself: a battery power of -40 and a temperature of -12.5 are
// kept, while a level of -5 is dropped. Power is still bounded in size, so 1.5e6 and -1e308 both
// read as absent.
INSTANTIATE_TEST_SUITE_P(Stored, SampleNumbers,
                         ::testing::Values(Case{"PowerNotANumber", "inputPower", nan, std::nullopt},
                                           Case{"PowerInfinity", "inputPower", inf, std::nullopt},
                                           Case{"PowerMinusInfinity", "inputPower", -inf, std::nullopt},
                                           Case{"PowerHuge", "inputPower", 1e308, std::nullopt},
                                           Case{"PowerMinusHuge", "inputPower", -1e308, std::nullopt},
                                           Case{"PowerBeyondAMegawatt", "inputPower", 1.5e6, std::nullopt},
                                           Case{"PowerText", "inputPower", std::string("diez"), std::nullopt},
                                           Case{"PowerNegativeZero", "inputPower", -0.0, 0.0},
                                           Case{"PowerOrdinary", "inputPower", 96.5, 96.5},
                                           Case{"BatteryPowerInfinity", "batteryPower", inf, std::nullopt},
                                           Case{"BatteryPowerDischarging", "batteryPower", -40.0, -40.0},
                                           Case{"LevelAboveFull", "batteryLevel", 150.0, std::nullopt},
                                           Case{"LevelNegative", "batteryLevel", -5.0, std::nullopt},
                                           Case{"LevelHuge", "batteryLevel", 1e308, std::nullopt},
                                           Case{"LevelFull", "batteryLevel", 100.0, 100.0},
                                           Case{"VoltageInfinity", "voltage", inf, std::nullopt},
                                           Case{"CurrentText", "current", std::string("x"), std::nullopt},
                                           Case{"TemperatureMinusInfinity", "temperature", -inf, std::nullopt},
                                           Case{"TemperatureOrdinary", "temperature", -12.5, -12.5}),
                         CaseName());

// What another program may leave as a generic charger's stored JSON, and
// how the charger then reads: its ports' watts and its nominal total.
struct GenericCase {
    const char* name;
    QByteArray json;
    // Listed in port order; an empty list means the charger reads as having no ports.
    QList<double> portWatts;
    double total;
};

void PrintTo(const GenericCase& c, std::ostream* os) { *os << c.name; }

// `count` USB-C ports of `watts` each, under `total`, on a desk block.
QByteArray deskOfPorts(int count, double watts, double total)
{
    QJsonArray ports;
    // Numbering from 1 keeps the ids distinct: two ports become C1 and C2.
    for (int i = 1; i <= count; ++i)
        ports.append(QJsonObject{{"id", QStringLiteral("C%1").arg(i)}, {"type", "usbC"}, {"maxWatts", watts}});
    // The total is written exactly as given, even when it is negative or does not fit the ports,
    // because the cases depend on such mismatches.
    return QJsonDocument(QJsonObject{{"totalMaxWatts", total}, {"ports", ports}, {"form", "desk"}})
        .toJson(QJsonDocument::Compact);
}

class StoredGenericChargers : public StoreFileTest, public ::testing::WithParamInterface<GenericCase> {};

TEST_P(StoredGenericChargers, ReadAsStoredWithinTheEditorsLimitsPerPort)
{
    // A valid spec with a single 30 W port is saved first so that there is a row to update. No
    // case expects one 30 W port, so a blob that was not replaced would show up as a failure.
    buildStore(storePath(), [](StoreContext& context) {
        auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Regleta"), QStringLiteral("generic"));
        charger->setGenericSpec(
            GenericChargerSpec{30, GenericChargerSpec::portsFrom({{PortType::usbC, 30}}), ChargerStyle::desk});
        context.insert(charger);
    });
    {
        // The block ends the statement and then the connection before the store is opened again.
        auto db = rawConnection();
        SQLite::Statement update(db, "UPDATE ChargerRecord SET genericSpecData = ?");
        // Passing the length binds the bytes as a blob, with no reliance on a terminator.
        update.bind(1, GetParam().json.constData(), int(GetParam().json.size()));
        update.exec();
    }
    const auto container = open();
    const auto chargers = container->mainContext().fetch<ChargerRecord>();
    ASSERT_EQ(chargers.size(), 1);
    const auto profile = chargers[0]->profile();
    ASSERT_TRUE(profile);
    QList<double> watts;
    for (const PortSpec& port : profile->ports)
        watts.append(port.maxWatts);
    // Comparing whole lists checks the number of ports and their order as well as the watts.
    EXPECT_EQ(watts, GetParam().portWatts);
    EXPECT_EQ(profile->totalMaxWatts, GetParam().total);
}

// A port may give at most 240 W and a desk block holds eight, hence the 1920 W limit without
// ports. Two ports allow 480, so a total of 300 stays but 481 is replaced by the sum, 30 + 30 =
// 60. Of 5000 ports eight remain, giving 8 x 20 = 160. The sum of no ports is 0. The huge total
// rounds to 2^63 as a double, one more than a signed 64-bit integer can hold.
INSTANTIATE_TEST_SUITE_P(
    Json, StoredGenericChargers,
    ::testing::Values(
        GenericCase{"NoPortsKeepTheirTotalOf65W", R"({"totalMaxWatts":65,"ports":[]})", {}, 65},
        GenericCase{"NoPortsOnADeskBeyond1920WHaveNone", R"({"totalMaxWatts":2000,"ports":[],"form":"desk"})", {}, 0},
        GenericCase{"TotalBelowTheLargestPortIsKept", deskOfPorts(2, 65, 60), {65, 65}, 60},
        GenericCase{"FiveThousandPortsAreTheEightADeskHoldsAndTheirSum", deskOfPorts(5000, 20, 9223372036854775807.0),
                    QList<double>(8, 20), 160},
        GenericCase{"PortsOf9e18WAre240WEach", deskOfPorts(2, 9e18, 300), {240, 240}, 300},
        GenericCase{"TotalBeyond240WAPortIsTheSumOfThePorts", deskOfPorts(2, 30, 481), {30, 30}, 60},
        GenericCase{"NegativeTotalIsTheSumOfThePorts", deskOfPorts(3, 30, -1), {30, 30, 30}, 90}),
    CaseName());

class GarbageSavedAgain : public StoreFileTest {};

// Follows an unreadable level through a load, an edit and a save, then reads the file directly, so
// the result does not depend on how the records would interpret it.
TEST_F(GarbageSavedAgain, ARecordKeepsItsDataAndDropsOnlyTheUnreadableFigure)
{
    buildStore(storePath(), [](StoreContext& context) {
        auto device = std::make_shared<DeviceRecord>(QStringLiteral("Batería"), QStringLiteral("Anker"),
                                                     QStringLiteral("A1"), DeviceCategory::powerBank, std::nullopt);
        device->setCapacitymAh(10000);
        device->setNotes(QStringLiteral("Mochila"));
        context.insert(device);
    });
    {
        auto db = rawConnection();
        writeStoredNumber(db, "DeviceRecord", "manualBatteryLevel", 1e308);
    }
    {
        auto container = open();
        // value(0) gives a null pointer when nothing was fetched, so the assertion below covers an
        // empty result too.
        const auto device = container->mainContext().fetch<DeviceRecord>().value(0);
        ASSERT_TRUE(device);
        // Renaming an unrelated field gives the save a change to write without touching the level.
        device->setName(QStringLiteral("Batería grande"));
        container->mainContext().save();
    }
    auto db = rawConnection();
    // The level is asked for as IS NULL because a NULL column read as a number gives 0, which
    // would look the same as a stored 0.
    SQLite::Statement row(db, "SELECT name, model, capacitymAh, notes, manualBatteryLevel IS NULL FROM DeviceRecord");
    // The step must succeed before any column is read; it returns false when the table has no row.
    ASSERT_TRUE(row.executeStep());
    EXPECT_EQ(row.getColumn(0).getString(), "Batería grande");
    EXPECT_EQ(row.getColumn(1).getString(), "A1");
    EXPECT_EQ(row.getColumn(2).getDouble(), 10000);
    EXPECT_EQ(row.getColumn(3).getString(), "Mochila");
    EXPECT_EQ(row.getColumn(4).getInt(), 1) << "the unreadable level is written as none";
}

}  // namespace
