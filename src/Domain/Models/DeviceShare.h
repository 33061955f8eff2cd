#pragma once

#include <QString>

// One device's part of a period's energy.
struct DeviceShare {
    QString deviceKey;
    QString deviceName;
    double wattHours = 0;  // always greater than 0

    QString id() const { return deviceKey; }

    bool operator==(const DeviceShare&) const = default;
};
