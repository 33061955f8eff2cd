/*
 * Builds a power source snapshot from a single listing of power_supply nodes. The member
 * snapshot() lists the nodes under the stored root and hands them to the static overload, which
 * derives the batteries, the providing source, the adapter and the source descriptions from that
 * same list, so the parts can't come from different listings. The root path is the only state
 * kept. A part that can't be determined is left out and doesn't fail the snapshot.
 */
#include "Platform/SysfsPowerSources.h"

#include "Platform/SysfsSmartBattery.h"

#include <cmath>

namespace {

using Attribute = PowerSupplyAttribute;

constexpr qint64 maximumMicrovolts = 100'000'000;  // 100 V, beyond any USB PD contract
constexpr qint64 maximumMicroamps = 100'000'000;   // 100 A

// A prefix test, so types such as "USB_C" count along with plain "USB"; a node without a type does
// not.
bool isUsbSupply(const PowerSupplyNode& node) { return node.type && node.type->startsWith(QStringLiteral("USB")); }

}  // namespace

SysfsPowerSources::SysfsPowerSources(QString sysfsRoot) : m_root(std::move(sysfsRoot)) {}

PowerSourceSnapshot SysfsPowerSources::snapshot() const { return snapshot(PowerSupplyClass::nodes(m_root)); }

PowerSourceSnapshot SysfsPowerSources::snapshot(const QList<PowerSupplyNode>& nodes)
{
    PowerSourceSnapshot result;
    result.smartBatteries = SysfsSmartBattery::services(nodes);
    // Returning here leaves sources untouched, unlike a listing that has nodes but no present
    // system battery, which assigns an empty list below.
    if (nodes.isEmpty())
        return result;

    // The condition tests whether the answer is known and the dereference reads the answer itself;
    // when it is unknown, the providing source stays unset.
    if (const auto connected = PowerSupplyClass::externalPowerConnected(nodes))
        result.providingSourceType = *connected ? QStringLiteral("AC Power") : QStringLiteral("Battery Power");
    result.externalAdapterDetails = adapterDetails(nodes);

    QList<PropertyTable> sources;
    for (const auto& node : nodes) {
        if (!PowerSupplyClass::isSystemBattery(node) || !PowerSupplyClass::isPresent(node))
            continue;
        PropertyTable description;
        description.insert(QStringLiteral("Type"), QStringLiteral("InternalBattery"));
        description.insert(QStringLiteral("Name"), node.name);
        // Health text that batteryHealth() doesn't map leaves the key out, but the battery is
        // still described.
        if (const auto kernelHealth = node.text(Attribute::health)) {
            if (const auto health = batteryHealth(*kernelHealth))
                description.insert(QStringLiteral("BatteryHealth"), *health);
        }
        sources.append(std::move(description));
    }
    result.sources = std::move(sources);
    return result;
}

// The first supply in list order that passes the checks wins; later ones are not compared, even if
// they offer more power.
std::optional<PropertyTable> SysfsPowerSources::adapterDetails(const QList<PowerSupplyNode>& nodes)
{
    for (const auto& node : nodes) {
        if (!isUsbSupply(node) || !PowerSupplyClass::isExternalSupply(node) || PowerSupplyClass::isOnline(node) != true)
            continue;
        const auto microvolts = node.integer(Attribute::voltageMax, 0, maximumMicrovolts);
        const auto microamps = node.integer(Attribute::currentMax, 0, maximumMicroamps);
        // A supply with a limit missing or zero is passed over, not treated as the end of the
        // search, so a later one can still give the details.
        if (!microvolts || !microamps || *microvolts == 0 || *microamps == 0)
            continue;
        // Both factors are bounded above, so the product and the roundings stay in range.
        const double watts = static_cast<double>(*microvolts) * static_cast<double>(*microamps) / 1e12;
        // Microvolts times microamps divided by 1e12 gives watts, and dividing by 1000 gives
        // millivolts and milliamps. A supply of 20,000,000 microvolts and 3,250,000 microamps
        // yields 65 watts, 20000 and 3250.
        PropertyTable details;
        details.insert(QStringLiteral("Watts"), static_cast<qint64>(std::llround(watts)));
        details.insert(QStringLiteral("AdapterVoltage"), static_cast<qint64>(std::llround(*microvolts / 1000.0)));
        details.insert(QStringLiteral("Current"), static_cast<qint64>(std::llround(*microamps / 1000.0)));
        // Constant because only supplies whose type starts with "USB" get this far.
        details.insert(QStringLiteral("IsWireless"), false);
        if (const auto name = node.text(Attribute::modelName))
            details.insert(QStringLiteral("Name"), *name);
        if (const auto manufacturer = node.text(Attribute::manufacturer))
            details.insert(QStringLiteral("Manufacturer"), *manufacturer);
        return details;
    }
    return std::nullopt;
}

// The match is exact and case-sensitive. A temperature state such as "Overheat" returns nothing,
// so snapshot() leaves "BatteryHealth" out.
std::optional<QString> SysfsPowerSources::batteryHealth(const QString& kernelHealth)
{
    // Only the kernel's verdicts on the cell itself; temperature states say
    // nothing about its wear.
    if (kernelHealth == QStringLiteral("Good"))
        return QStringLiteral("Good");
    if (kernelHealth == QStringLiteral("Calibration required"))
        return QStringLiteral("Fair");
    if (kernelHealth == QStringLiteral("Dead") || kernelHealth == QStringLiteral("Over voltage")
        || kernelHealth == QStringLiteral("Over current") || kernelHealth == QStringLiteral("Unspecified failure"))
        return QStringLiteral("Poor");
    return std::nullopt;
}
