#pragma once

#include "Platform/RegistryBackend.h"

#include <QList>
#include <QString>

#include <optional>

// What the system says about its power sources and its battery at one
// moment. One snapshot answers every question of a run, so the battery's
// table, the providing source, the adapter and the battery health never
// disagree.
struct PowerSourceSnapshot {
    // The "AppleSmartBattery" services (see RegistryBackend::services): one
    // entry per battery, unreadable ones absent; absent when the query failed.
    std::optional<QList<std::optional<PropertyTable>>> smartBatteries;
    // "AC Power" or "Battery Power"; absent when the system cannot tell.
    std::optional<QString> providingSourceType;
    // The external adapter's details ("Watts", "AdapterVoltage" mV,
    // "Current" mA, "Name", "Manufacturer", "IsWireless"); absent without one.
    std::optional<PropertyTable> externalAdapterDetails;
    // One description per power source ("Type", "Name", "BatteryHealth");
    // absent when the system gives no power-source information.
    std::optional<QList<PropertyTable>> sources;

    bool operator==(const PowerSourceSnapshot&) const = default;
};

// The power-source facilities of the system. Safe to call from any thread.
class PowerSources {
public:
    virtual ~PowerSources() = default;
    virtual PowerSourceSnapshot snapshot() const = 0;
};
