/*
 * Gathers a provider's identity, availability and latest outcome into one plain value compared
 * field by field.
 */
#pragma once

#include "Domain/Models/ProviderAvailability.h"
#include "Domain/Models/ProviderKind.h"
#include "Domain/Models/Timestamp.h"

#include <QString>

#include <optional>

// What the monitoring service knows of one provider.
struct ProviderStatus {
    QString id;
    QString name;
    ProviderKind kind = ProviderKind::system;
    QString capabilities;
    // ProviderAvailability has no public default constructor, so the initial state is spelled
    // through its factory.
    ProviderAvailability availability = ProviderAvailability::available();
    std::optional<Timestamp> lastRun;
    std::optional<QString> lastError;
    int deviceCount = 0;

    bool operator==(const ProviderStatus&) const = default;
};
