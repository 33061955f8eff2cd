#include "Infrastructure/System/PowerSourceObserver.h"

#include "Platform/UdevPowerSupplyMonitor.h"

#include <QThread>

PowerSourceObserver::PowerSourceObserver(QObject* context, std::function<void()> onChange)
    : PowerSourceObserver(share(UdevPowerSupplyMonitor::create()), context, std::move(onChange))
{}

PowerSourceObserver::PowerSourceObserver(std::shared_ptr<PowerSupplyEvents> source, QObject* context,
                                         std::function<void()> onChange)
    : m_source(std::move(source))
{
    if (!m_source || !onChange)
        return;
    // The context bounds the connection's life: Qt drops it when the context
    // goes, so the action never reaches an owner that no longer exists.
    m_connection = QObject::connect(m_source.get(), &PowerSupplyEvents::changed, context ? context : m_source.get(),
                                    std::move(onChange));
}

PowerSourceObserver::~PowerSourceObserver() { QObject::disconnect(m_connection); }

std::shared_ptr<PowerSupplyEvents> PowerSourceObserver::share(std::unique_ptr<PowerSupplyEvents> source)
{
    if (!source)
        return nullptr;
    return std::shared_ptr<PowerSupplyEvents>(source.release(), [](PowerSupplyEvents* events) {
        // A socket notifier may only be torn down on its own thread.
        if (events->thread() == QThread::currentThread())
            delete events;
        else
            events->deleteLater();
    });
}
