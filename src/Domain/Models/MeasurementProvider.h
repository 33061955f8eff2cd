#pragma once

#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/ProviderAvailability.h"
#include "Domain/Models/ProviderKind.h"

#include <QList>
#include <QString>

// The contract of every source of readings. availability() and readings()
// block and are called on worker threads, possibly concurrently on one
// provider, so implementations must tolerate concurrent calls.
class MeasurementProvider {
public:
    virtual ~MeasurementProvider() = default;

    virtual QString id() const = 0;
    virtual QString displayName() const = 0;
    virtual ProviderKind kind() const = 0;
    // Seconds; the provider runs at most once per interval, 0 means every tick.
    virtual double minimumInterval() const = 0;
    virtual QString capabilities() const = 0;

    // Never fails.
    virtual ProviderAvailability availability() = 0;
    // The provider's complete current view, asked only when available. Fails
    // by throwing ProviderError or another std::exception.
    virtual QList<DeviceReading> readings() = 0;
};
