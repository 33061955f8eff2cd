#pragma once

#include <QString>

#include <optional>

// One measured channel (port) of an external USB-C PD meter.
struct MeterChannel {
    QString id;
    QString label;
    std::optional<double> voltage;      // V
    std::optional<double> current;      // A
    std::optional<double> power;        // W
    std::optional<double> temperature;  // °C

    bool operator==(const MeterChannel&) const = default;
};
