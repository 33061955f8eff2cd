/*
 * Stores one fully populated sample and checks the row from two sides: column by column over a
 * plain SQLite connection, then through both read paths of a newly opened container.
 */
#include "Data/HistoryRepository.h"
#include "StoreTestSupport.h"

// Every property of a sample is stored in the column named after it, and
// both reads (records and plain values) give back what was written.
class SampleColumnsTest : public StoreFileTest {};

TEST_F(SampleColumnsTest, EachPropertyLandsInItsOwnColumnAndReadsBack)
{
    // The three power and level sources differ from one another, and so do the numbers, so two
    // swapped columns would show. The fractions are exact in binary, which lets the reads be
    // compared with plain equality.
    PowerSample sample;
    sample.timestamp = timestampFromMSecs(1'700'000'000'123);
    sample.deviceKey = QStringLiteral("mac.internal");
    sample.deviceName = QStringLiteral("MacBook de Ana");
    sample.inputPower = 61.5;
    sample.inputPowerSource = DataSource::measured;
    sample.batteryPower = -7.25;
    sample.batteryPowerSource = DataSource::calculated;
    sample.batteryLevel = 83.0;
    sample.batteryLevelSource = DataSource::manual;
    sample.voltage = 12.75;
    sample.current = -0.5;
    sample.temperature = 31.125;
    sample.chargingState = ChargingState::discharging;
    {
        // The container ends with this block, so the reads further down come from the file and not
        // from a record still in memory.
        auto container = open();
        container->mainContext().insert(std::make_shared<SampleRecord>(sample));
        container->mainContext().save();
    }

    // The texts also pin the storage type: a level kept as a real casts to "83.0", while an
    // integer would give "83".
    const std::vector<std::pair<const char*, std::string>> expected = {
        {"timestamp", "1700000000123"},
        {"deviceKey", "mac.internal"},
        {"deviceName", "MacBook de Ana"},
        {"inputPower", "61.5"},
        {"inputPowerSourceRaw", "measured"},
        {"batteryPower", "-7.25"},
        {"batteryPowerSourceRaw", "calculated"},
        {"batteryLevel", "83.0"},
        {"batteryLevelSourceRaw", "manual"},
        {"voltage", "12.75"},
        {"current", "-0.5"},
        {"temperature", "31.125"},
        {"chargingStateRaw", "discharging"},
        {"sequence", "0"},
    };
    auto db = rawConnection();
    for (const auto& [column, value] : expected) {
        SCOPED_TRACE(column);
        // A column name cannot be bound as a parameter, so it is joined into the statement from
        // the fixed table above.
        EXPECT_EQ(db.execAndGet(std::string("SELECT CAST(") + column + " AS TEXT) FROM SampleRecord").getString(),
                  value);
    }

    auto container = open();
    auto& context = container->mainContext();
    const auto values = context.fetchSampleValues({SamplePredicate{}, true});
    ASSERT_EQ(values.size(), 1);
    EXPECT_EQ(values[0], sample);
    const auto records = context.fetch<SampleRecord>();
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0]->sample(), sample);
}
