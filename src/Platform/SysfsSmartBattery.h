#pragma once

#include "Platform/PowerSupplyClass.h"
#include "Platform/RegistryBackend.h"

#include <QList>

#include <optional>

// The "AppleSmartBattery" service from the system battery, with the key
// names and units the battery decoding reads: capacities in mAh ("capacity"
// gives CurrentCapacity over a MaxCapacity of 100), "Voltage" mV,
// "InstantAmperage"/"Amperage" mA and BatteryData's "BatteryPower" mW
// (negative while discharging, even where the kernel reports magnitudes),
// "Temperature" in hundredths of a degree, times in minutes, Booleans
// "IsCharging", "FullyCharged", "ExternalConnected" and the "AdapterDetails"
// of SysfsPowerSources. Energy counters (µWh) become mAh through the
// battery's design minimum voltage, else its present voltage. The kernel
// publishes no system input telemetry, so "PowerTelemetryData" never appears.
namespace SysfsSmartBattery {

// At most one service: the first present system battery of one listing of
// the nodes. An empty list when there is none; an unreadable entry when its
// node vanished while it was read.
QList<std::optional<PropertyTable>> services(const QList<PowerSupplyNode>& nodes);
// The same over a fresh listing under the sysfs root.
QList<std::optional<PropertyTable>> services(const QString& sysfsRoot);

// The table of one battery node; `nodes` are all the power_supply nodes of
// the same listing (external power state and adapter). Absent when the node
// vanished.
std::optional<PropertyTable> table(const PowerSupplyNode& battery, const QList<PowerSupplyNode>& nodes);

}  // namespace SysfsSmartBattery
