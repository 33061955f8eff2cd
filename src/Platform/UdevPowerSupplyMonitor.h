#pragma once

#include "Platform/PowerSupplyEvents.h"

#include <memory>

struct udev;
struct udev_monitor;
class QSocketNotifier;

// Power-supply change events from udev: a monitor on the "power_supply"
// subsystem whose socket is watched by a QSocketNotifier on the creating
// thread's event loop. Emits changed() once per device event received.
class UdevPowerSupplyMonitor final : public PowerSupplyEvents {
    Q_OBJECT

public:
    // Absent when udev gives no monitor (no netlink socket in a sandbox, …).
    static std::unique_ptr<UdevPowerSupplyMonitor> create(QObject* parent = nullptr);
    ~UdevPowerSupplyMonitor() override;

private:
    UdevPowerSupplyMonitor(udev* context, udev_monitor* monitor, QObject* parent);
    void drain();

    udev* m_udev;
    udev_monitor* m_monitor;
    QSocketNotifier* m_notifier;
};
