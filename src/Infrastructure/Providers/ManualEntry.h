#pragma once

#include "Domain/Models/DeviceCategory.h"
#include "Domain/Models/Timestamp.h"

#include <QString>

#include <optional>

// One hand-entered device as the manual provider sees it; the monitoring
// service builds one per registered device that has no source key.
struct ManualEntry {
    QString deviceKey;  // "manual." + the record's identifier
    QString name;
    DeviceCategory category = DeviceCategory::other;
    std::optional<QString> manufacturer;
    std::optional<QString> model;
    std::optional<double> batteryLevel;  // percent, as the user typed it
    std::optional<Timestamp> updatedAt;  // when the level was entered

    bool operator==(const ManualEntry&) const = default;
};
