#include "Platform/SysfsSmartBattery.h"

#include "Platform/SysfsAttribute.h"
#include "Platform/SysfsPowerSources.h"

#include <QFile>

#include <cmath>
#include <cstdlib>
#include <sys/stat.h>

namespace SysfsSmartBattery {

namespace {

// Plausibility bounds in the kernel's units; anything beyond is not a reading.
constexpr qint64 maxMicrovolts = 100'000'000;        // 100 V
constexpr qint64 maxMicroamps = 100'000'000;         // 100 A
constexpr qint64 maxMicrowatts = 1'000'000'000;      // 1 kW
constexpr qint64 maxMicroampHours = 1'000'000'000;   // 1000 Ah
constexpr qint64 maxMicrowattHours = 10'000'000'000; // 10 kWh
constexpr qint64 minDeciCelsius = -1000;
constexpr qint64 maxDeciCelsius = 2000;
constexpr qint64 maxCycles = 1'000'000;
constexpr qint64 maxSeconds = 100'000'000;

qint64 thousandths(qint64 micro)
{
    return static_cast<qint64>(std::llround(static_cast<double>(micro) / 1000.0));
}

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
    explicit BatteryReader(const QString& path) : m_path(path)
    {
        m_nominalMicrovolts = number(u"voltage_min_design", 1, maxMicrovolts);
        if (!m_nominalMicrovolts)
            m_nominalMicrovolts = number(u"voltage_now", 1, maxMicrovolts);
    }

    std::optional<qint64> number(QStringView name, qint64 minimum, qint64 maximum) const
    {
        return SysfsAttribute::integer(m_path, name, minimum, maximum);
    }

    // A charge counter in mAh: the charge attribute (µAh), else the energy
    // attribute (µWh) through the nominal voltage.
    std::optional<qint64> milliampHours(QStringView chargeName, QStringView energyName) const
    {
        if (const auto charge = number(chargeName, 0, maxMicroampHours))
            return thousandths(*charge);
        const auto energy = number(energyName, 0, maxMicrowattHours);
        if (!energy || !m_nominalMicrovolts)
            return std::nullopt;
        // µWh / µV = Ah; both are bounded, so the quotient is far inside range.
        const double ampHours = static_cast<double>(*energy) / static_cast<double>(*m_nominalMicrovolts);
        return static_cast<qint64>(std::llround(ampHours * 1000.0));
    }

    std::optional<qint64> minutes(QStringView average, QStringView instant) const
    {
        auto seconds = number(average, 0, maxSeconds);
        if (!seconds)
            seconds = number(instant, 0, maxSeconds);
        if (!seconds)
            return std::nullopt;
        return *seconds / 60;
    }

private:
    const QString& m_path;
    std::optional<qint64> m_nominalMicrovolts;
};

void insertIf(PropertyTable& table, const QString& key, const std::optional<qint64>& value)
{
    if (value)
        table.insert(key, *value);
}

bool nodeExists(const QString& path)
{
    struct stat status {};
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 && S_ISDIR(status.st_mode);
}

} // namespace

std::optional<PropertyTable> table(const PowerSupplyNode& battery, const QList<PowerSupplyNode>& nodes)
{
    const BatteryReader reader(battery.path);
    PropertyTable table;

    const auto status = SysfsAttribute::text(battery.path, u"status");
    if (status) {
        table.insert(QStringLiteral("IsCharging"), *status == QStringLiteral("Charging"));
        table.insert(QStringLiteral("FullyCharged"), *status == QStringLiteral("Full"));
    }
    if (const auto connected = PowerSupplyClass::externalPowerConnected(nodes))
        table.insert(QStringLiteral("ExternalConnected"), *connected);

    const auto fullCharge = reader.milliampHours(u"charge_full", u"energy_full");
    const auto remaining = reader.milliampHours(u"charge_now", u"energy_now");
    if (const auto percent = reader.number(u"capacity", 0, 100)) {
        table.insert(QStringLiteral("CurrentCapacity"), *percent);
        table.insert(QStringLiteral("MaxCapacity"), qint64(100));
    } else if (fullCharge && remaining) {
        table.insert(QStringLiteral("CurrentCapacity"), *remaining);
        table.insert(QStringLiteral("MaxCapacity"), *fullCharge);
    }
    insertIf(table, QStringLiteral("AppleRawMaxCapacity"), fullCharge);
    insertIf(table, QStringLiteral("AppleRawCurrentCapacity"), remaining);
    insertIf(table, QStringLiteral("DesignCapacity"), reader.milliampHours(u"charge_full_design", u"energy_full_design"));

    if (const auto microvolts = reader.number(u"voltage_now", 0, maxMicrovolts))
        table.insert(QStringLiteral("Voltage"), thousandths(*microvolts));
    if (const auto current = reader.number(u"current_now", -maxMicroamps, maxMicroamps))
        table.insert(QStringLiteral("InstantAmperage"), thousandths(signedByStatus(*current, status)));
    if (const auto current = reader.number(u"current_avg", -maxMicroamps, maxMicroamps))
        table.insert(QStringLiteral("Amperage"), thousandths(signedByStatus(*current, status)));
    if (const auto power = reader.number(u"power_now", -maxMicrowatts, maxMicrowatts)) {
        PropertyTable batteryData;
        batteryData.insert(QStringLiteral("BatteryPower"), thousandths(signedByStatus(*power, status)));
        table.insert(QStringLiteral("BatteryData"), batteryData);
    }

    if (const auto deciCelsius = reader.number(u"temp", minDeciCelsius, maxDeciCelsius))
        table.insert(QStringLiteral("Temperature"), *deciCelsius * 10);
    // A cycle count of 0 is what drivers report when they do not count.
    if (const auto cycles = reader.number(u"cycle_count", 1, maxCycles))
        table.insert(QStringLiteral("CycleCount"), *cycles);

    insertIf(table, QStringLiteral("AvgTimeToFull"), reader.minutes(u"time_to_full_avg", u"time_to_full_now"));
    insertIf(table, QStringLiteral("AvgTimeToEmpty"), reader.minutes(u"time_to_empty_avg", u"time_to_empty_now"));

    if (const auto adapter = SysfsPowerSources::adapterDetails(nodes))
        table.insert(QStringLiteral("AdapterDetails"), *adapter);

    // Every attribute of a node that disappeared reads as missing; such a
    // table is no reading of the battery at all.
    if (!nodeExists(battery.path))
        return std::nullopt;
    return table;
}

QList<std::optional<PropertyTable>> services(const QString& sysfsRoot)
{
    const auto nodes = PowerSupplyClass::nodes(sysfsRoot);
    const auto battery = PowerSupplyClass::systemBattery(nodes);
    if (!battery)
        return {};
    return {table(*battery, nodes)};
}

} // namespace SysfsSmartBattery
