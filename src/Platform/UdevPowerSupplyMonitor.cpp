#include "Platform/UdevPowerSupplyMonitor.h"

#include <QPointer>
#include <QSocketNotifier>

#include <libudev.h>

std::unique_ptr<UdevPowerSupplyMonitor> UdevPowerSupplyMonitor::create(QObject* parent)
{
    udev* context = udev_new();
    if (!context)
        return nullptr;
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor) {
        udev_unref(context);
        return nullptr;
    }
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "power_supply", nullptr) < 0
        || udev_monitor_enable_receiving(monitor) < 0 || udev_monitor_get_fd(monitor) < 0) {
        udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    return std::unique_ptr<UdevPowerSupplyMonitor>(new UdevPowerSupplyMonitor(context, monitor, parent));
}

UdevPowerSupplyMonitor::UdevPowerSupplyMonitor(udev* context, udev_monitor* monitor, QObject* parent)
    : PowerSupplyEvents(parent),
      m_udev(context),
      m_monitor(monitor),
      m_notifier(new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read, this))
{
    connect(m_notifier, &QSocketNotifier::activated, this, &UdevPowerSupplyMonitor::drain);
}

UdevPowerSupplyMonitor::~UdevPowerSupplyMonitor()
{
    // The notifier must stop watching before the socket closes.
    delete m_notifier;
    udev_monitor_unref(m_monitor);
    udev_unref(m_udev);
}

void UdevPowerSupplyMonitor::drain()
{
    // The socket is non-blocking; take every queued event first so the
    // notifier does not fire again for ones already seen, then report them.
    // A receiver may delete this monitor while it is told.
    int events = 0;
    while (udev_device* device = udev_monitor_receive_device(m_monitor)) {
        udev_device_unref(device);
        ++events;
    }
    const QPointer<UdevPowerSupplyMonitor> alive(this);
    for (int i = 0; i < events && alive; ++i)
        emit changed();
}
