#pragma once

#include "Domain/Models/DeviceReading.h"
#include "Infrastructure/System/PropertyBag.h"

#include <QString>

#include <optional>

// Turns the battery service's property table into this computer's reading,
// and lays the live power-source state and controller figures over it.
// Pure: no hardware, no logging.
namespace SmartBatteryParser {

// The controller's real-time input keys, already in W, V and A.
struct SMCInput {
    std::optional<double> pdtr;  // input power
    std::optional<double> vd0r;  // input voltage
    std::optional<double> id0r;  // input current

    bool operator==(const SMCInput&) const = default;
};

// A complete reading from the battery properties; never fails.
DeviceReading parse(const PropertyBag& properties, const QString& deviceKey, const QString& providerID,
                    const QString& name, const std::optional<QString>& model, Timestamp date);

// Overlays the power-source state (absent: leaves the reading as it is) and
// the controller figures onto `reading`.
void applyLive(DeviceReading& reading, std::optional<bool> onAC, const SMCInput& smc);

// The adapter rule shared by the battery table's "AdapterDetails" and the
// power sources' external adapter details: none unless "Watts" is above 0.
std::optional<AdapterInfo> adapterInfo(const PropertyBag& details);

}  // namespace SmartBatteryParser
