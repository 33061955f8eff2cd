#include "Platform/SysfsSmartBattery.h"

#include "Platform/SysfsPowerSources.h"

#include <cmath>
#include <cstdlib>

namespace SysfsSmartBattery {

namespace {

using Attribute = PowerSupplyAttribute;

// Plausibility bounds in the kernel's units; anything beyond is not a reading.
constexpr qint64 maxMicrovolts = 100'000'000;         // 100 V
constexpr qint64 maxMicroamps = 100'000'000;          // 100 A
constexpr qint64 maxMicrowatts = 1'000'000'000;       // 1 kW
constexpr qint64 maxMicroampHours = 1'000'000'000;    // 1000 Ah
constexpr qint64 maxMicrowattHours = 10'000'000'000;  // 10 kWh
constexpr qint64 minDeciCelsius = -1000;
constexpr qint64 maxDeciCelsius = 2000;
constexpr qint64 maxCycles = 1'000'000;
constexpr qint64 maxSeconds = 100'000'000;

qint64 thousandths(qint64 micro) { return static_cast<qint64>(std::llround(static_cast<double>(micro) / 1000.0)); }

// Many kernels report current and power as magnitudes; the status says
// which way the charge flows.
qint64 signedByStatus(qint64 value, const std::optional<QString>& status)
{
    if (status == QStringLiteral("Discharging"))
        return -std::llabs(value);
    if (status == QStringLiteral("Charging"))
        return std::llabs(value);
    return value;
}

class BatteryReader {
public:
    explicit BatteryReader(const PowerSupplyNode& node) : m_node(node)
    {
        m_nominalMicrovolts = number(Attribute::voltageMinDesign, 1, maxMicrovolts);
        if (!m_nominalMicrovolts)
            m_nominalMicrovolts = number(Attribute::voltageNow, 1, maxMicrovolts);
    }

    std::optional<qint64> number(Attribute which, qint64 minimum, qint64 maximum) const
    {
        return m_node.integer(which, minimum, maximum);
    }

    // A charge counter in mAh: the charge attribute (µAh), else the energy
    // attribute (µWh) through the nominal voltage.
    std::optional<qint64> milliampHours(Attribute charge, Attribute energy) const
    {
        if (const auto microampHours = number(charge, 0, maxMicroampHours))
            return thousandths(*microampHours);
        const auto microwattHours = number(energy, 0, maxMicrowattHours);
        if (!microwattHours || !m_nominalMicrovolts)
            return std::nullopt;
        // µWh / µV = Ah; both are bounded, so the quotient is far inside range.
        const double ampHours = static_cast<double>(*microwattHours) / static_cast<double>(*m_nominalMicrovolts);
        return static_cast<qint64>(std::llround(ampHours * 1000.0));
    }

    std::optional<qint64> minutes(Attribute average, Attribute instant) const
    {
        auto seconds = number(average, 0, maxSeconds);
        if (!seconds)
            seconds = number(instant, 0, maxSeconds);
        if (!seconds)
            return std::nullopt;
        return *seconds / 60;
    }

private:
    const PowerSupplyNode& m_node;
    std::optional<qint64> m_nominalMicrovolts;
};

void insertIf(PropertyTable& table, const QString& key, const std::optional<qint64>& value)
{
    if (value)
        table.insert(key, *value);
}

}  // namespace

std::optional<PropertyTable> table(const PowerSupplyNode& battery, const QList<PowerSupplyNode>& nodes)
{
    // Every attribute of a node that disappeared reads as missing; such a
    // table is no reading of the battery at all.
    if (battery.vanished)
        return std::nullopt;

    const BatteryReader reader(battery);
    PropertyTable table;

    const auto status = battery.text(Attribute::status);
    if (status) {
        table.insert(QStringLiteral("IsCharging"), *status == QStringLiteral("Charging"));
        table.insert(QStringLiteral("FullyCharged"), *status == QStringLiteral("Full"));
    }
    if (const auto connected = PowerSupplyClass::externalPowerConnected(nodes))
        table.insert(QStringLiteral("ExternalConnected"), *connected);

    const auto fullCharge = reader.milliampHours(Attribute::chargeFull, Attribute::energyFull);
    const auto remaining = reader.milliampHours(Attribute::chargeNow, Attribute::energyNow);
    if (const auto percent = reader.number(Attribute::capacity, 0, 100)) {
        table.insert(QStringLiteral("CurrentCapacity"), *percent);
        table.insert(QStringLiteral("MaxCapacity"), qint64(100));
    } else if (fullCharge && remaining) {
        table.insert(QStringLiteral("CurrentCapacity"), *remaining);
        table.insert(QStringLiteral("MaxCapacity"), *fullCharge);
    }
    insertIf(table, QStringLiteral("AppleRawMaxCapacity"), fullCharge);
    insertIf(table, QStringLiteral("AppleRawCurrentCapacity"), remaining);
    insertIf(table, QStringLiteral("DesignCapacity"),
             reader.milliampHours(Attribute::chargeFullDesign, Attribute::energyFullDesign));

    if (const auto microvolts = reader.number(Attribute::voltageNow, 0, maxMicrovolts))
        table.insert(QStringLiteral("Voltage"), thousandths(*microvolts));
    if (const auto current = reader.number(Attribute::currentNow, -maxMicroamps, maxMicroamps))
        table.insert(QStringLiteral("InstantAmperage"), thousandths(signedByStatus(*current, status)));
    if (const auto current = reader.number(Attribute::currentAvg, -maxMicroamps, maxMicroamps))
        table.insert(QStringLiteral("Amperage"), thousandths(signedByStatus(*current, status)));
    if (const auto power = reader.number(Attribute::powerNow, -maxMicrowatts, maxMicrowatts)) {
        PropertyTable batteryData;
        batteryData.insert(QStringLiteral("BatteryPower"), thousandths(signedByStatus(*power, status)));
        table.insert(QStringLiteral("BatteryData"), batteryData);
    }

    if (const auto deciCelsius = reader.number(Attribute::temp, minDeciCelsius, maxDeciCelsius))
        table.insert(QStringLiteral("Temperature"), *deciCelsius * 10);
    // A cycle count of 0 is what drivers report when they do not count.
    if (const auto cycles = reader.number(Attribute::cycleCount, 1, maxCycles))
        table.insert(QStringLiteral("CycleCount"), *cycles);

    insertIf(table, QStringLiteral("AvgTimeToFull"),
             reader.minutes(Attribute::timeToFullAvg, Attribute::timeToFullNow));
    insertIf(table, QStringLiteral("AvgTimeToEmpty"),
             reader.minutes(Attribute::timeToEmptyAvg, Attribute::timeToEmptyNow));

    if (const auto adapter = SysfsPowerSources::adapterDetails(nodes))
        table.insert(QStringLiteral("AdapterDetails"), *adapter);
    return table;
}

QList<std::optional<PropertyTable>> services(const QList<PowerSupplyNode>& nodes)
{
    const auto battery = PowerSupplyClass::systemBattery(nodes);
    if (!battery)
        return {};
    return {table(*battery, nodes)};
}

QList<std::optional<PropertyTable>> services(const QString& sysfsRoot)
{
    return services(PowerSupplyClass::nodes(sysfsRoot));
}

}  // namespace SysfsSmartBattery
