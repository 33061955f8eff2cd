#pragma once

#include "Domain/Models/PortSpec.h"
#include "Domain/Models/SourcedValue.h"

#include <QString>

#include <optional>

// The computed load of one port; `deviceName` is absent for a free port.
struct PortLoad {
    PortSpec port;
    std::optional<QString> deviceName;
    SourcedValue power;

    const QString& id() const { return port.id; }
    bool operator==(const PortLoad&) const = default;
};
