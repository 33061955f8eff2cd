#pragma once

#include <QString>

#include <optional>

// Facts about the power adapter. `watts` is what the adapter negotiated
// (its maximum), not the power drawn.
struct AdapterInfo {
    std::optional<double> watts;
    std::optional<double> voltage;
    std::optional<double> current;
    std::optional<QString> name;
    std::optional<QString> manufacturer;
    std::optional<bool> isWireless;

    bool operator==(const AdapterInfo&) const = default;
};
