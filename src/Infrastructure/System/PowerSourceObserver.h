#pragma once

#include "Platform/PowerSupplyEvents.h"

#include <QMetaObject>
#include <QPointer>

#include <functional>
#include <memory>

// Runs an action on the main thread whenever the power-source situation
// changes. The action is tied to `context`: once the context is destroyed,
// or the observer is, no further change reaches it. Create it on the main
// thread; it may be released on any thread, and its event source is then
// deleted on the main thread.
class PowerSourceObserver {
public:
    // Watches the system's power supplies (udev); without an event source
    // the observer stays silent.
    PowerSourceObserver(QObject* context, std::function<void()> onChange);
    // Watches the given source, which lives on the main thread.
    PowerSourceObserver(std::shared_ptr<PowerSupplyEvents> source, QObject* context, std::function<void()> onChange);
    ~PowerSourceObserver();
    PowerSourceObserver(const PowerSourceObserver&) = delete;
    PowerSourceObserver& operator=(const PowerSourceObserver&) = delete;

    bool hasSource() const { return m_source != nullptr; }

    // Owns an event source so that its last release deletes it on its own thread.
    static std::shared_ptr<PowerSupplyEvents> share(std::unique_ptr<PowerSupplyEvents> source);

private:
    std::shared_ptr<PowerSupplyEvents> m_source;
    QMetaObject::Connection m_connection;
};
