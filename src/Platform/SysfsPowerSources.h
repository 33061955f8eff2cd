#pragma once

#include "Platform/PowerSources.h"
#include "Platform/PowerSupplyClass.h"

// Power sources from one listing of the kernel's power_supply class:
// - battery: the "AppleSmartBattery" services of SysfsSmartBattery;
// - providing source: "AC Power" when external power is connected, "Battery
//   Power" when it is not (PowerSupplyClass::externalPowerConnected);
// - adapter: the first online USB supply (a USB-C/UCSI port partner) whose
//   voltage_max and current_max are known; its watts are their product
//   rounded to the nearest whole watt, the negotiated maximum;
// - sources: one "InternalBattery" description per present system battery,
//   with the kernel's `health` turned into "Good", "Fair" or "Poor".
class SysfsPowerSources : public PowerSources {
public:
    explicit SysfsPowerSources(QString sysfsRoot);

    PowerSourceSnapshot snapshot() const override;

    // The snapshot of already listed nodes (PowerSupplyClass::nodes).
    static PowerSourceSnapshot snapshot(const QList<PowerSupplyNode>& nodes);
    // The external adapter details of already listed nodes.
    static std::optional<PropertyTable> adapterDetails(const QList<PowerSupplyNode>& nodes);
    // The kernel health text as a power-source "BatteryHealth" value.
    static std::optional<QString> batteryHealth(const QString& kernelHealth);

private:
    QString m_root;
};
