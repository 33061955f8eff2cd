#pragma once

#include "Domain/Models/AdapterInfo.h"
#include "Domain/Models/BatteryHealth.h"
#include "Domain/Models/ChargingState.h"
#include "Domain/Models/DeviceCategory.h"
#include "Domain/Models/SourcedValue.h"
#include "Domain/Models/Timestamp.h"

#include <QString>

#include <optional>

// One device's current state as one provider reports it. Providers build it
// field by field; its identity is `deviceKey`.
struct DeviceReading {
    QString providerID;
    QString deviceKey;
    QString name;
    DeviceCategory category = DeviceCategory::other;
    std::optional<QString> manufacturer;
    std::optional<QString> model;
    Timestamp timestamp;
    SourcedValue batteryLevel;  // percent, 0 to 100
    ChargingState chargingState = ChargingState::unknown;
    SourcedValue batteryVoltage;  // V
    SourcedValue batteryCurrent;  // A, signed as the source reports it
    SourcedValue batteryPower;    // W, signed as the source reports it
    SourcedValue inputPower;      // W entering the device
    SourcedValue inputVoltage;    // V
    SourcedValue inputCurrent;    // A
    SourcedValue temperature;     // °C
    std::optional<int> timeToFullMinutes;
    std::optional<int> timeToEmptyMinutes;
    std::optional<AdapterInfo> adapter;
    std::optional<BatteryHealth> health;
    std::optional<QString> note;
    std::optional<QString> symbolName;

    const QString& id() const { return deviceKey; }
    bool operator==(const DeviceReading&) const = default;
};
