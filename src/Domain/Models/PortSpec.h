#pragma once

#include "Domain/Models/PortType.h"

#include <QJsonObject>
#include <QString>

#include <optional>

// One output port of a charger. `id` ("C1", "A2", ...) ties the port to its
// assignments, loads and drawing cell.
struct PortSpec {
    QString id;
    PortType type = PortType::usbC;
    double maxWatts = 0;  // nominal maximum output, W

    // Keys "id", "type" (stored form) and "maxWatts". Absent when `maxWatts`
    // is not finite: JSON has no number for it, and writing null instead
    // would store a port that can never be read back.
    std::optional<QJsonObject> toJson() const;
    // Absent unless all three keys hold values of the right kind, "type" is a
    // stored form and "maxWatts" is a finite number.
    static std::optional<PortSpec> fromJson(const QJsonObject& object);

    bool operator==(const PortSpec&) const = default;
};
