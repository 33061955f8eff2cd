/*
 * Hands out single-shot timers built on QTimer. The action is fixed when the timer is made and
 * each start() arms it for one firing, so repeated work has to call start() again.
 */
#include "Core/QtTimerFactory.h"

#include <QTimer>

#include <algorithm>
#include <climits>

namespace {

class QtTimer final : public Timer {
public:
    QtTimer(const QString& name, TimerFactory::Precision precision, std::function<void()> action)
    {
        m_timer.setObjectName(name);
        m_timer.setSingleShot(true);
        m_timer.setTimerType(precision == TimerFactory::Precision::coarse ? Qt::CoarseTimer : Qt::PreciseTimer);
        // The timer is also the connection's context object, so the action is dropped together
        // with it and cannot run once the wrapper is destroyed.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, std::move(action));
    }

    void start(std::chrono::milliseconds delay) override
    {
        // QTimer takes an int; longer delays are capped, negative ones fire at once.
        const auto clamped = std::clamp<std::chrono::milliseconds::rep>(delay.count(), 0, INT_MAX);
        m_timer.start(static_cast<int>(clamped));
    }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }
    std::chrono::milliseconds interval() const override { return std::chrono::milliseconds(m_timer.interval()); }

private:
    QTimer m_timer;
};

}  // namespace

std::unique_ptr<Timer> QtTimerFactory::makeTimer(const QString& name, Precision precision, std::function<void()> action)
{
    return std::make_unique<QtTimer>(name, precision, std::move(action));
}

TimerFactory& TimerFactory::system()
{
    // Built on the first call and then shared by later callers.
    static QtTimerFactory factory;
    return factory;
}
