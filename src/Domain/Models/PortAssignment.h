#pragma once

#include <QString>

#include <optional>

// What the user said about one charger port: which registered device sits on
// it (its name and live-reading key) and an optional typed wattage.
struct PortAssignment {
    QString portID;
    std::optional<QString> deviceName;
    std::optional<QString> deviceKey;
    std::optional<double> estimatedWatts;

    bool operator==(const PortAssignment&) const = default;
};
