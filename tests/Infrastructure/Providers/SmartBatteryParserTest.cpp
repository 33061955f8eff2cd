/*
 * Tests how a battery's property table becomes a DeviceReading, and how live controller figures
 * are then laid over it. The first tests call parse() through a small helper with tables that hold
 * just the keys in question, and so pin down units, fallbacks and the reason given for each
 * missing figure. The last ones take a parsed reading and pass it to applyLive(), which changes it
 * in place according to whether external power is known to be present, absent or neither. That
 * order matters, since applyLive() relies on what parse() has left in the reading.
 */
#include "Infrastructure/Providers/SmartBatteryParser.h"

#include "ProviderTestSupport.h"

#include <gtest/gtest.h>

namespace {

const Timestamp when = timestampFromMSecs(1'700'000'000'000);

// Keeps the identity and the time the same for all tests, so that differences between readings
// come from the table or the model.
DeviceReading parsed(const PropertyTable& table, std::optional<QString> model = QStringLiteral("Mac14,7"))
{
    return SmartBatteryParser::parse(PropertyBag(table), QStringLiteral("mac.internal"), QStringLiteral("mac.battery"),
                                     QStringLiteral("Portátil de Ana"), model, when);
}

}  // namespace

TEST(SmartBatteryParser, EmptyTableGivesACompleteReadingSayingWhatIsMissing)
{
    DeviceReading expected;
    expected.providerID = QStringLiteral("mac.battery");
    expected.deviceKey = QStringLiteral("mac.internal");
    expected.name = QStringLiteral("Portátil de Ana");
    expected.category = DeviceCategory::computer;
    // The maker is set although the table is empty, so it does not come from the properties.
    expected.manufacturer = QStringLiteral("Apple");
    expected.model = QStringLiteral("Mac14,7");
    expected.timestamp = when;
    expected.batteryLevel = unavailable("CurrentCapacity no disponible");
    expected.chargingState = ChargingState::unknown;
    expected.batteryVoltage = unavailable("Voltage no disponible");
    expected.batteryCurrent = unavailable("Amperage no disponible");
    expected.batteryPower = unavailable("Sin datos de tensión/intensidad");
    expected.inputPower = unavailable("Este Mac no publica telemetría de entrada (PowerTelemetryData)");
    expected.inputVoltage = unavailable("Sin fuente");
    expected.inputCurrent = unavailable("Sin fuente");
    expected.temperature = unavailable("Este Mac no publica la temperatura de la batería");
    // The health record is there even with nothing in it, so the tests below can look into it.
    expected.health = BatteryHealth{};
    EXPECT_EQ(parsed({}), expected);
    EXPECT_EQ(parsed({}, std::nullopt).model, std::nullopt);
}

TEST(SmartBatteryParser, BatteryLevel)
{
    struct Case {
        PropertyTable table;
        SourcedValue level;
    };
    // A maximum of exactly 100 means the capacity is already a percentage, and it counts as
    // measured. Otherwise the level is the ratio: 4000 of 5000 gives 80, marked as calculated.
    // Both ways stop at 100, so 5500 of 5000 gives 100 and not 110, but there is no lower limit
    // and -3 stays -3. A maximum of zero or below, a missing key or a number stored as text gives
    // no level.
    const Case cases[] = {
        {{{"MaxCapacity", 100}, {"CurrentCapacity", 87}}, measured(87, smartBattery)},
        {{{"MaxCapacity", 5000}, {"CurrentCapacity", 4000}}, calculated(80, "CurrentCapacity / MaxCapacity")},
        {{{"MaxCapacity", 5000}, {"CurrentCapacity", 5500}}, calculated(100, "CurrentCapacity / MaxCapacity")},
        {{{"MaxCapacity", 100}, {"CurrentCapacity", 104}}, measured(100, smartBattery)},
        {{{"MaxCapacity", 100}, {"CurrentCapacity", -3}}, measured(-3, smartBattery)},
        {{{"MaxCapacity", 0}, {"CurrentCapacity", 40}}, unavailable("CurrentCapacity no disponible")},
        {{{"MaxCapacity", -100}, {"CurrentCapacity", 40}}, unavailable("CurrentCapacity no disponible")},
        {{{"MaxCapacity", 100}}, unavailable("CurrentCapacity no disponible")},
        {{{"CurrentCapacity", 40}}, unavailable("CurrentCapacity no disponible")},
        {{{"MaxCapacity", 100}, {"CurrentCapacity", QStringLiteral("87")}},
         unavailable("CurrentCapacity no disponible")},
    };
    for (const auto& c : cases) {
        // The cases have no names, so a failure is labelled with the keys of its table.
        SCOPED_TRACE(QStringList(c.table.keys()).join(u',').toStdString());
        EXPECT_EQ(parsed(c.table).batteryLevel, c.level);
    }
}

TEST(SmartBatteryParser, ChargingStateTable)
{
    struct Case {
        // Each property has three states, because a missing one is not the same as a false one.
        std::optional<bool> isCharging, external, full;
        ChargingState state;
    };
    // The rows show the order of the rules. Charging wins even when external power is reported
    // absent; next, absent external power means discharging, even for a full battery. Only with
    // external power present does the full flag choose between full and connected. If external
    // power is unknown and the battery is not charging, the state is unknown.
    const Case cases[] = {
        {true, false, std::nullopt, ChargingState::charging},
        {true, std::nullopt, true, ChargingState::charging},
        {false, std::nullopt, true, ChargingState::unknown},
        {std::nullopt, false, true, ChargingState::discharging},
        {false, true, true, ChargingState::full},
        {std::nullopt, true, false, ChargingState::connectedNotCharging},
        {false, true, std::nullopt, ChargingState::connectedNotCharging},
    };
    for (const auto& c : cases) {
        PropertyTable table;
        // A missing value leaves its key out of the table altogether, which is how the parser gets
        // to see it as unknown.
        if (c.isCharging)
            table.insert(QStringLiteral("IsCharging"), *c.isCharging);
        if (c.external)
            table.insert(QStringLiteral("ExternalConnected"), *c.external);
        if (c.full)
            table.insert(QStringLiteral("FullyCharged"), *c.full);
        EXPECT_EQ(parsed(table).chargingState, c.state) << storedForm(c.state).data();
    }
    // Numbers count as Booleans.
    EXPECT_EQ(parsed({{"IsCharging", 1}}).chargingState, ChargingState::charging);
}

TEST(SmartBatteryParser, BatteryQuantities)
{
    // The instant current wins over the average one. In thousandths, -1500 and 12000 become -1.5 A
    // and 12 V, and their product of -18 keeps the sign of the current.
    auto reading = parsed({{"InstantAmperage", -1500}, {"Amperage", 900}, {"Voltage", 12000}});
    EXPECT_EQ(reading.batteryCurrent, measured(-1.5, smartBattery));
    EXPECT_EQ(reading.batteryVoltage, measured(12, smartBattery));
    EXPECT_EQ(reading.batteryPower, calculated(-18, "Tensión × intensidad de batería"));

    // The average current serves when there is no instant one. Without a voltage there is no
    // product, so the power is missing.
    reading = parsed({{"Amperage", 800}});
    EXPECT_EQ(reading.batteryCurrent, measured(0.8, smartBattery));
    EXPECT_EQ(reading.batteryPower, unavailable("Sin datos de tensión/intensidad"));

    // BatteryData without BatteryPower still falls back to the product.
    reading = parsed(
        {{"Amperage", 2000}, {"Voltage", 12500}, {"BatteryData", PropertyTable{{"DesignCapacity", 5000}}}});
    // 2 A times 12.5 V.
    EXPECT_EQ(reading.batteryPower, calculated(25, "Tensión × intensidad de batería"));

    // The battery's own -9.5 replaces the product, which would be 25 with the opposite sign.
    reading = parsed({{"Amperage", 2000}, {"Voltage", 12500}, {"BatteryData", PropertyTable{{"BatteryPower", -9500}}}});
    EXPECT_EQ(reading.batteryPower, measured(-9.5, "IOKit · AppleSmartBattery · BatteryPower"));
}

TEST(SmartBatteryParser, InputSide)
{
    const PropertyTable telemetry{{"SystemVoltageIn", 20000}, {"SystemCurrentIn", 3000}};
    const char* const fromTelemetry = "IOKit · telemetría de entrada del Mac";

    // Telemetry is not used until external power is known to be present. The reason also differs
    // from that of an empty table, because here the telemetry does exist.
    auto reading = parsed({{"PowerTelemetryData", telemetry}});
    EXPECT_EQ(reading.inputPower, unavailable("Sin fuente"));
    EXPECT_EQ(reading.inputVoltage, unavailable("Sin fuente"));
    EXPECT_EQ(reading.inputCurrent, unavailable("Sin fuente"));

    // Known to be without external power, the input power is a measured zero whatever the
    // telemetry says, but the voltage gets no value.
    reading = parsed({{"PowerTelemetryData", telemetry}, {"ExternalConnected", false}});
    EXPECT_EQ(reading.inputPower, measured(0, "Sin alimentación externa"));
    EXPECT_EQ(reading.inputVoltage, unavailable("Sin fuente"));

    // With external power confirmed, 20000 and 3000 become 20 V and 3 A, and with no reported
    // power their product of 60 is used.
    reading = parsed({{"PowerTelemetryData", telemetry}, {"ExternalConnected", true}});
    EXPECT_EQ(reading.inputVoltage, measured(20, fromTelemetry));
    EXPECT_EQ(reading.inputCurrent, measured(3, fromTelemetry));
    EXPECT_EQ(reading.inputPower, calculated(60, "Tensión × intensidad de entrada"));

    // A zero current counts as no figure, so the power is missing too and does not become a
    // calculated zero.
    reading = parsed({{"PowerTelemetryData", PropertyTable{{"SystemVoltageIn", 20000}, {"SystemCurrentIn", 0}}},
                      {"ExternalConnected", true}});
    EXPECT_EQ(reading.inputCurrent, unavailable("Sin fuente"));
    EXPECT_EQ(reading.inputPower, unavailable("Sin fuente"));

    // A reported power wins over the product, whatever its sign.
    reading = parsed({{"PowerTelemetryData",
                       PropertyTable{{"SystemPowerIn", -250}, {"SystemVoltageIn", 20000}, {"SystemCurrentIn", 3000}}},
                      {"ExternalConnected", true}});
    // The reported -250 thousandths are kept as -0.25, though voltage and current would give 60.
    EXPECT_EQ(reading.inputPower, measured(-0.25, fromTelemetry));
}

TEST(SmartBatteryParser, Temperature)
{
    const char* const none = "Este Mac no publica la temperatura de la batería";
    // The raw temperature is in hundredths, so 3050 is 30.5 degrees.
    EXPECT_EQ(parsed({{"Temperature", 3050}}).temperature, measured(30.5, smartBattery));
    EXPECT_EQ(parsed({{"VirtualTemperature", 2900}}).temperature, measured(29, smartBattery));
    // The virtual temperature stands in only when the first key is missing. A zero there gives no
    // temperature, but it still blocks the fallback.
    EXPECT_EQ(parsed({{"Temperature", 0}, {"VirtualTemperature", 2900}}).temperature, unavailable(none));
    EXPECT_EQ(parsed({{"Temperature", -120}}).temperature, unavailable(none));
}

TEST(SmartBatteryParser, Times)
{
    EXPECT_EQ(parsed({{"AvgTimeToFull", 95}}).timeToFullMinutes, 95);
    // 65535 and 0 stand for no estimate, while 65534 just below the limit is still taken as
    // minutes.
    EXPECT_EQ(parsed({{"AvgTimeToFull", 65535}}).timeToFullMinutes, std::nullopt);
    EXPECT_EQ(parsed({{"AvgTimeToFull", 0}}).timeToFullMinutes, std::nullopt);
    EXPECT_EQ(parsed({{"AvgTimeToFull", 65534}}).timeToFullMinutes, 65534);

    // The time to empty is dropped when external power is present, but kept when that is false or
    // unknown.
    EXPECT_EQ(parsed({{"AvgTimeToEmpty", 240}, {"ExternalConnected", true}}).timeToEmptyMinutes, std::nullopt);
    EXPECT_EQ(parsed({{"AvgTimeToEmpty", 240}}).timeToEmptyMinutes, 240);
    EXPECT_EQ(parsed({{"TimeRemaining", 180}, {"ExternalConnected", false}}).timeToEmptyMinutes, 180);
    // An unusable average does not fall back to the remaining time, which serves only when the
    // average is missing, as in the line above.
    EXPECT_EQ(parsed({{"AvgTimeToEmpty", 65535}, {"TimeRemaining", 180}}).timeToEmptyMinutes, std::nullopt);
    EXPECT_EQ(parsed({{"AvgTimeToEmpty", -5}}).timeToEmptyMinutes, std::nullopt);
}

TEST(SmartBatteryParser, HealthPrefersTheDocumentedSources)
{
    // Each capacity stands in the table twice with different numbers, so the result shows which
    // source won. The design capacity comes from the nested BatteryData, 5100 over 5000, while the
    // full and remaining capacities come from the outer raw keys, 4800 over 4700 and 4176 over
    // 4000.
    BatteryHealth expected;
    expected.cycleCount = 123;
    expected.designCycleCount = 1000;
    expected.designCapacitymAh = 5100;
    expected.fullChargeCapacitymAh = 4800;
    expected.remainingCapacitymAh = 4176;
    EXPECT_EQ(
        parsed({{"CycleCount", 123},
                {"DesignCycleCount9C", 1000},
                {"DesignCapacity", 5000},
                {"AppleRawMaxCapacity", 4800},
                {"AppleRawCurrentCapacity", 4176},
                {"BatteryData",
                 PropertyTable{{"DesignCapacity", 5100}, {"FullChargeCapacity", 4700}, {"RemainingCapacity", 4000}}}})
            .health,
        expected);

    // Now each capacity has just its second source, and each of them is used.
    expected = BatteryHealth{};
    expected.designCapacitymAh = 5000;
    expected.fullChargeCapacitymAh = 4700;
    expected.remainingCapacitymAh = 4000;
    EXPECT_EQ(parsed({{"DesignCapacity", 5000},
                      {"BatteryData", PropertyTable{{"FullChargeCapacity", 4700}, {"RemainingCapacity", 4000}}}})
                  .health,
              expected);

    // A count beyond the field's range is no count.
    EXPECT_EQ(parsed({{"CycleCount", qint64(1) << 40}}).health->cycleCount, std::nullopt);
}

TEST(SmartBatteryParser, AdapterRule)
{
    // Zero watts and nothing else is no adapter, and neither is a value of the wrong type, such as
    // a list where a table belongs.
    EXPECT_EQ(parsed({{"AdapterDetails", PropertyTable{{"Watts", 0}}}}).adapter, std::nullopt);
    EXPECT_EQ(parsed({{"AdapterDetails", QVariantList{}}}).adapter, std::nullopt);

    // Voltage and current are given in thousandths, so 20000 and 4800 become 20 and 4.8, while the
    // watts are taken as they are. The wireless field stays unset because its key is missing.
    AdapterInfo wired;
    wired.watts = 96;
    wired.voltage = 20;
    wired.current = 4.8;
    EXPECT_EQ(parsed({{"AdapterDetails", PropertyTable{{"Watts", 96}, {"AdapterVoltage", 20000}, {"Current", 4800}}}})
                  .adapter,
              wired);

    // The 140.7 watts lose their fraction and are not rounded up to 141. The null name leaves the
    // name unset, while the false wireless flag is kept as a known no.
    AdapterInfo named;
    named.watts = 140;
    named.manufacturer = QStringLiteral("Apple Inc.");
    named.isWireless = false;
    EXPECT_EQ(SmartBatteryParser::adapterInfo(PropertyBag({{"Watts", 140.7},
                                                           {"Name", QString()},
                                                           {"Manufacturer", QStringLiteral("Apple Inc.")},
                                                           {"IsWireless", false}})),
              named);
}

TEST(SmartBatteryParser, ApplyLiveWithoutAStateChangesNothing)
{
    const auto original = parsed({{"IsCharging", false}, {"ExternalConnected", false}});
    auto reading = original;
    // The figures would be acceptable, but without a known power state applyLive() must not touch
    // the reading.
    SmartBatteryParser::applyLive(reading, std::nullopt, {1.0, 20.0, 3.0});
    EXPECT_EQ(reading, original);
}

TEST(SmartBatteryParser, ApplyLiveOnExternalPower)
{
    const auto base = parsed(
        {{"ExternalConnected", false}, {"PowerTelemetryData", PropertyTable{{"SystemPowerIn", 15000}}}});
    ASSERT_EQ(base.chargingState, ChargingState::discharging);

    auto reading = base;
    // The live state corrects the parsed one: discharging cannot hold on external power, and as
    // charging is not known either, the state becomes connected without charging.
    SmartBatteryParser::applyLive(reading, true, {61.25, 20.5, 3.0});
    EXPECT_EQ(reading.chargingState, ChargingState::connectedNotCharging);
    EXPECT_EQ(reading.inputPower, measured(61.25, "SMC · entrada en tiempo real · PDTR"));
    EXPECT_EQ(reading.inputVoltage, measured(20.5, "SMC · entrada en tiempo real · VD0R"));
    EXPECT_EQ(reading.inputCurrent, measured(3, "SMC · entrada en tiempo real · ID0R"));

    // Figures that fail their test leave the registry's in place.
    reading = base;
    // Each figure is tested on its own, and none of these passes: the power and the current are
    // negative and the voltage is zero.
    SmartBatteryParser::applyLive(reading, true, {-0.5, 0.0, -1.0});
    EXPECT_EQ(reading.inputPower, base.inputPower);
    EXPECT_EQ(reading.inputVoltage, base.inputVoltage);
    EXPECT_EQ(reading.inputCurrent, base.inputCurrent);

    reading = base;
    // Zero passes for power and current, since a connected charger may deliver nothing, but not
    // for voltage, as the case above shows.
    SmartBatteryParser::applyLive(reading, true, {0.0, std::nullopt, 0.0});
    EXPECT_EQ(reading.inputPower, measured(0, "SMC · entrada en tiempo real · PDTR"));
    EXPECT_EQ(reading.inputCurrent, measured(0, "SMC · entrada en tiempo real · ID0R"));

    // These states already agree with external power, so applyLive() keeps them. The empty figures
    // make sure that only the state could change.
    for (ChargingState kept : {ChargingState::charging, ChargingState::full, ChargingState::connectedNotCharging}) {
        reading = base;
        reading.chargingState = kept;
        SmartBatteryParser::applyLive(reading, true, {});
        EXPECT_EQ(reading.chargingState, kept);
    }
}

TEST(SmartBatteryParser, ApplyLiveOnBattery)
{
    // The table contradicts itself: it reports charging without external power, and the parser
    // lets charging win. The live state has to settle it.
    auto reading = parsed({{"IsCharging", true},
                           {"ExternalConnected", false},
                           {"PowerTelemetryData", PropertyTable{{"SystemPowerIn", 15000}}}});
    EXPECT_EQ(reading.chargingState, ChargingState::charging);
    // Set by hand, because the parser fills in no voltage without external power; it shows that
    // applyLive() clears an old figure.
    reading.inputVoltage = measured(20, "IOKit · telemetría de entrada del Mac");
    // Off external power the live figures are ignored, however plausible, and the input side is
    // overwritten with a zero power and no voltage or current.
    SmartBatteryParser::applyLive(reading, false, {60.0, 20.0, 3.0});
    EXPECT_EQ(reading.chargingState, ChargingState::discharging);
    EXPECT_EQ(reading.inputPower, measured(0, "Sin alimentación externa"));
    EXPECT_EQ(reading.inputVoltage, unavailable("Sin alimentación externa"));
    EXPECT_EQ(reading.inputCurrent, unavailable("Sin alimentación externa"));
}
