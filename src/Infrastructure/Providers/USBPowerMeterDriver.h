#pragma once

#include "Infrastructure/Providers/MeterChannel.h"

#include <QList>
#include <QString>

// What a driver of an external USB-C PD meter offers. The meter provider asks
// its drivers one after another on a worker thread, never concurrently.
class USBPowerMeterDriver {
public:
    virtual ~USBPowerMeterDriver() = default;

    // Part of the keys of the driver's devices ("meter.<id>.<channel>").
    virtual QString id() const = 0;
    virtual QString name() const = 0;

    // Whether the meter is present now.
    virtual bool isConnected() = 0;
    // The current measurements, one per channel. Fails by throwing a
    // std::exception whose description becomes the provider's last error.
    virtual QList<MeterChannel> channels() = 0;
};
