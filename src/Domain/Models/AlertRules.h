#pragma once

#include "Domain/Models/AlertKind.h"

#include <QSet>

// The alert configuration as the engine reads it. The settings store builds
// a fresh value from the user's preferences on every read.
struct AlertRules {
    QSet<AlertKind> enabled;               // kinds that may fire; empty means none
    double lowBatteryThreshold = 20;       // percent; lowBattery fires below it
    double highPowerThreshold = 90;        // W of measured input power
    double highTemperatureThreshold = 40;  // always °C, whatever the display unit
    double staleAfter = 86400;             // s without an update before a device is stale
    double cooldown = 300;                 // s between two firings of one kind for one device

    bool operator==(const AlertRules&) const = default;
};
