/*
 * Converts a battery property table into a reading in two stages. parse() fills in the identity
 * fields, seeds the input figures with placeholders, and then lets one helper per topic read its
 * keys, scale them to V, A, W or °C and record whether each value was measured or calculated.
 * applyLive() is meant for a reading that is already filled in: it overrides the charging state
 * and input figures with fresher ones. The helpers share no state beyond the reading, so what one
 * leaves untouched keeps its earlier value.
 */
#include "Infrastructure/Providers/SmartBatteryParser.h"

#include "Infrastructure/Providers/NoSource.h"

#include <algorithm>
#include <limits>

namespace SmartBatteryParser {

namespace {

const QString smartBatteryOrigin = QStringLiteral("IOKit · AppleSmartBattery");
const QString noExternalPowerOrigin = QStringLiteral("Sin alimentación externa");
const QString inputTelemetryOrigin = QStringLiteral("IOKit · telemetría de entrada del Mac");

SourcedValue measured(double value, const QString& origin)
{
    return SourcedValue::make(value, DataSource::measured, origin);
}

SourcedValue calculated(double value, const QString& origin)
{
    return SourcedValue::make(value, DataSource::calculated, origin);
}

// Both bounds are inclusive and are checked on the 64-bit value, so the narrowing cast cannot
// change the number. A missing key and an out-of-range value give the same empty result.
std::optional<int> intInRange(const PropertyBag& bag, const QString& key, qint64 lowest, qint64 highest)
{
    const auto value = bag.intValue(key);
    if (!value || *value < lowest || *value > highest)
        return std::nullopt;
    return static_cast<int>(*value);
}

// A count read with `int`, kept only when it fits the reading's field.
std::optional<int> count(const PropertyBag& bag, const QString& key)
{
    return intInRange(bag, key, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

// Needs both capacities and a maximum above zero, which also rules out a division by zero. The
// result is capped at 100 but has no lower limit: 5100 of 5000 would be 102 and is reported as
// 100.
SourcedValue batteryLevel(const PropertyBag& properties)
{
    const QString missing = QStringLiteral("CurrentCapacity no disponible");
    const auto current = properties.doubleValue(QStringLiteral("CurrentCapacity"));
    if (!current)
        return SourcedValue::unavailable(missing);
    const auto maximum = properties.doubleValue(QStringLiteral("MaxCapacity"));
    if (!maximum || *maximum <= 0)
        return SourcedValue::unavailable(missing);
    // With a maximum of exactly 100 the current capacity already is the percentage, so it counts
    // as measured. Any other maximum needs the division, for example 4000 / 5000 * 100 = 80, and
    // the value is labelled calculated.
    if (*maximum == 100)
        return measured(std::min(*current, 100.0), smartBatteryOrigin);
    return calculated(std::min(*current / *maximum * 100.0, 100.0), QStringLiteral("CurrentCapacity / MaxCapacity"));
}

// The order of the tests decides the state. IsCharging wins even when ExternalConnected is
// missing; without either there is nothing to judge by, so the state is unknown. FullyCharged
// counts only while external power is connected, so a full battery running unplugged reads as
// discharging.
ChargingState chargingState(const PropertyBag& properties)
{
    if (properties.boolValue(QStringLiteral("IsCharging")) == true)
        return ChargingState::charging;
    const auto external = properties.boolValue(QStringLiteral("ExternalConnected"));
    if (!external)
        return ChargingState::unknown;
    if (!*external)
        return ChargingState::discharging;
    if (properties.boolValue(QStringLiteral("FullyCharged")) == true)
        return ChargingState::full;
    return ChargingState::connectedNotCharging;
}

void fillBattery(DeviceReading& reading, const PropertyBag& properties)
{
    const auto millivolts = properties.doubleValue(QStringLiteral("Voltage"));
    reading.batteryVoltage = millivolts ? measured(*millivolts / 1000.0, smartBatteryOrigin)
                                        : SourcedValue::unavailable(QStringLiteral("Voltage no disponible"));

    // The fallback depends on the key being absent, so an InstantAmperage of 0 is kept and
    // Amperage is not consulted.
    auto milliamps = properties.doubleValue(QStringLiteral("InstantAmperage"));
    if (!milliamps)
        milliamps = properties.doubleValue(QStringLiteral("Amperage"));
    reading.batteryCurrent = milliamps ? measured(*milliamps / 1000.0, smartBatteryOrigin)
                                       : SourcedValue::unavailable(QStringLiteral("Amperage no disponible"));

    const auto batteryData = properties.bag(QStringLiteral("BatteryData"));
    const auto milliwatts = batteryData ? batteryData->doubleValue(QStringLiteral("BatteryPower")) : std::nullopt;
    // A reported BatteryPower takes precedence over the product of voltage and current, which is
    // used only when both factors are present.
    if (milliwatts)
        reading.batteryPower = measured(*milliwatts / 1000.0,
                                        QStringLiteral("IOKit · AppleSmartBattery · BatteryPower"));
    else if (millivolts && milliamps)
        reading.batteryPower = calculated((*millivolts / 1000.0) * (*milliamps / 1000.0),
                                          QStringLiteral("Tensión × intensidad de batería"));
    else
        reading.batteryPower = SourcedValue::unavailable(QStringLiteral("Sin datos de tensión/intensidad"));
}

// Relies on parse() having set the three input figures to placeholders first: several paths return
// early or skip a figure, and the placeholder is then what remains.
void fillInput(DeviceReading& reading, const PropertyBag& properties)
{
    const auto telemetry = properties.bag(QStringLiteral("PowerTelemetryData"));
    if (!telemetry) {
        reading.inputPower = SourcedValue::unavailable(
            QStringLiteral("Este Mac no publica telemetría de entrada (PowerTelemetryData)"));
        return;
    }
    // Without ExternalConnected it is unknown whether the telemetry describes a live input, so all
    // three placeholders stay.
    const auto external = properties.boolValue(QStringLiteral("ExternalConnected"));
    if (!external)
        return;
    // Unplugged means a known input of 0 W, so the power is recorded as measured, while voltage
    // and current keep their placeholders.
    if (!*external) {
        reading.inputPower = measured(0, noExternalPowerOrigin);
        return;
    }

    if (const auto milliwatts = telemetry->doubleValue(QStringLiteral("SystemPowerIn")))
        reading.inputPower = measured(*milliwatts / 1000.0, inputTelemetryOrigin);
    // Zero or negative voltage and current are treated as not reported, unlike SystemPowerIn,
    // which is taken as it comes.
    if (const auto millivolts = telemetry->doubleValue(QStringLiteral("SystemVoltageIn"));
        millivolts && *millivolts > 0)
        reading.inputVoltage = measured(*millivolts / 1000.0, inputTelemetryOrigin);
    if (const auto milliamps = telemetry->doubleValue(QStringLiteral("SystemCurrentIn")); milliamps && *milliamps > 0)
        reading.inputCurrent = measured(*milliamps / 1000.0, inputTelemetryOrigin);
    // Runs last because it needs the outcome of the three reads above. It fills the power only
    // when none was reported: 20000 mV and 3000 mA have become 20 V and 3 A, giving 60 W.
    if (!reading.inputPower.hasValue() && reading.inputVoltage.hasValue() && reading.inputCurrent.hasValue())
        reading.inputPower = calculated(*reading.inputVoltage.value * *reading.inputCurrent.value,
                                        QStringLiteral("Tensión × intensidad de entrada"));
}

// The raw value is in hundredths of a degree, so 3050 becomes 30.5 °C. VirtualTemperature is tried
// only when Temperature is absent; a Temperature of 0 or less makes the result unavailable without
// trying the other key.
SourcedValue temperature(const PropertyBag& properties)
{
    auto hundredths = properties.doubleValue(QStringLiteral("Temperature"));
    if (!hundredths)
        hundredths = properties.doubleValue(QStringLiteral("VirtualTemperature"));
    if (hundredths && *hundredths > 0)
        return measured(*hundredths / 100.0, smartBatteryOrigin);
    return SourcedValue::unavailable(QStringLiteral("Este Mac no publica la temperatura de la batería"));
}

// The order of the two sources differs by figure: design capacity prefers the nested BatteryData
// table, while full-charge and remaining capacity prefer the raw top-level keys. Swapping the
// order can change the number shown wherever both are present. What neither source has stays
// empty.
BatteryHealth health(const PropertyBag& properties)
{
    const auto batteryData = properties.bag(QStringLiteral("BatteryData"));
    const auto fromBatteryData = [&](const QString& key) -> std::optional<double> {
        return batteryData ? batteryData->doubleValue(key) : std::nullopt;
    };
    BatteryHealth health;
    health.cycleCount = count(properties, QStringLiteral("CycleCount"));
    health.designCycleCount = count(properties, QStringLiteral("DesignCycleCount9C"));
    health.designCapacitymAh = fromBatteryData(QStringLiteral("DesignCapacity"));
    if (!health.designCapacitymAh)
        health.designCapacitymAh = properties.doubleValue(QStringLiteral("DesignCapacity"));
    health.fullChargeCapacitymAh = properties.doubleValue(QStringLiteral("AppleRawMaxCapacity"));
    if (!health.fullChargeCapacitymAh)
        health.fullChargeCapacitymAh = fromBatteryData(QStringLiteral("FullChargeCapacity"));
    health.remainingCapacitymAh = properties.doubleValue(QStringLiteral("AppleRawCurrentCapacity"));
    if (!health.remainingCapacitymAh)
        health.remainingCapacitymAh = fromBatteryData(QStringLiteral("RemainingCapacity"));
    return health;
}

}  // namespace

// Watts decides whether there is an adapter at all; the other details are optional and stay empty
// when their keys are missing. Voltage and current arrive in thousandths, so 20000 becomes 20 V.
std::optional<AdapterInfo> adapterInfo(const PropertyBag& details)
{
    const auto watts = details.doubleValue(QStringLiteral("Watts"));
    if (!watts || *watts <= 0)
        return std::nullopt;
    AdapterInfo adapter;
    adapter.watts = watts;
    if (const auto millivolts = details.doubleValue(QStringLiteral("AdapterVoltage")))
        adapter.voltage = *millivolts / 1000.0;
    if (const auto milliamps = details.doubleValue(QStringLiteral("Current")))
        adapter.current = *milliamps / 1000.0;
    adapter.name = details.string(QStringLiteral("Name"));
    adapter.manufacturer = details.string(QStringLiteral("Manufacturer"));
    adapter.isWireless = details.boolValue(QStringLiteral("IsWireless"));
    return adapter;
}

DeviceReading parse(const PropertyBag& properties, const QString& deviceKey, const QString& providerID,
                    const QString& name, const std::optional<QString>& model, Timestamp date)
{
    DeviceReading reading;
    reading.providerID = providerID;
    reading.deviceKey = deviceKey;
    reading.name = name;
    reading.category = DeviceCategory::computer;
    reading.manufacturer = QStringLiteral("Apple");
    reading.model = model;
    reading.timestamp = date;
    // These placeholders must be set before fillInput(), which leaves some of them in place;
    // setting them later would erase its results.
    reading.inputPower = NoSource::value();
    reading.inputVoltage = NoSource::value();
    reading.inputCurrent = NoSource::value();

    reading.batteryLevel = batteryLevel(properties);
    reading.chargingState = chargingState(properties);
    fillBattery(reading, properties);
    fillInput(reading, properties);
    reading.temperature = temperature(properties);

    // Only 1 to 65534 minutes is accepted, so 0 and 65535 leave the field empty. The same range
    // applies to the time to empty below.
    reading.timeToFullMinutes = intInRange(properties, QStringLiteral("AvgTimeToFull"), 1, 65534);
    // A missing ExternalConnected counts as not being on external power here, so a time to empty
    // is still reported in that case.
    const bool onExternalPower = properties.boolValue(QStringLiteral("ExternalConnected")) == true;
    auto minutesToEmpty = properties.intValue(QStringLiteral("AvgTimeToEmpty"));
    // TimeRemaining stands in only for a missing AvgTimeToEmpty, not for one that is out of range.
    if (!minutesToEmpty)
        minutesToEmpty = properties.intValue(QStringLiteral("TimeRemaining"));
    if (!onExternalPower && minutesToEmpty && *minutesToEmpty >= 1 && *minutesToEmpty <= 65534)
        reading.timeToEmptyMinutes = static_cast<int>(*minutesToEmpty);

    reading.health = health(properties);
    if (const auto details = properties.bag(QStringLiteral("AdapterDetails")))
        reading.adapter = adapterInfo(*details);
    return reading;
}

// With no power-source state the controller figures are ignored too, because they are only applied
// when external power is confirmed.
void applyLive(DeviceReading& reading, std::optional<bool> onAC, const SMCInput& smc)
{
    if (!onAC)
        return;
    // Off external power, everything parse() found about the input is replaced, even a charging
    // state, and the controller figures are not looked at.
    if (!*onAC) {
        reading.chargingState = ChargingState::discharging;
        reading.inputPower = measured(0, noExternalPowerOrigin);
        reading.inputVoltage = SourcedValue::unavailable(noExternalPowerOrigin);
        reading.inputCurrent = SourcedValue::unavailable(noExternalPowerOrigin);
        return;
    }
    // Only the states that contradict external power are corrected; charging and full are finer
    // than this flag can tell and are kept.
    if (reading.chargingState == ChargingState::unknown || reading.chargingState == ChargingState::discharging)
        reading.chargingState = ChargingState::connectedNotCharging;
    // A NaN fails every comparison below and so never replaces a figure.
    if (smc.pdtr && *smc.pdtr >= 0)
        reading.inputPower = measured(*smc.pdtr, QStringLiteral("SMC · entrada en tiempo real · PDTR"));
    // Each controller figure replaces just its own field, so a missing one leaves the value from
    // parse(). A voltage of 0 is rejected, whereas 0 W and 0 A are accepted as real readings.
    if (smc.vd0r && *smc.vd0r > 0)
        reading.inputVoltage = measured(*smc.vd0r, QStringLiteral("SMC · entrada en tiempo real · VD0R"));
    if (smc.id0r && *smc.id0r >= 0)
        reading.inputCurrent = measured(*smc.id0r, QStringLiteral("SMC · entrada en tiempo real · ID0R"));
}

}  // namespace SmartBatteryParser
