#pragma once

#include "Core/Timer.h"

#include <QFuture>
#include <QObject>

#include <functional>
#include <memory>
#include <vector>

class AppSettings;
class PowerSourceObserver;
class PowerSupplyEvents;
class ProviderPolling;
class TimerFactory;

// When the monitor ticks: the polling loop (a tick, then a sleep of the
// refresh interval), two ticks 3 s apart on every power-source change, and
// a tick on request. Main thread only.
class MonitoringScheduler : public QObject {
    Q_OBJECT

public:
    // `tick` runs one polling pass; its future finishes once the pass is
    // handed over. `polling`, `settings` and `timers` must outlive the scheduler.
    MonitoringScheduler(ProviderPolling& polling, const AppSettings& settings, TimerFactory& timers,
                        std::function<QFuture<void>()> tick, QObject* parent = nullptr);
    ~MonitoringScheduler() override;

    // The event source the power-source observer listens to; the system's
    // power supplies when none is given. Takes effect at start().
    void setPowerSupplyEvents(std::shared_ptr<PowerSupplyEvents> events) { m_powerEvents = std::move(events); }

    bool isStarted() const { return m_loop != nullptr; }
    // Starts the loop, whose first pass comes at once, and the power-source
    // observer. A second call does nothing.
    void start();
    // Forgets the hand-entered devices' last result, then ticks.
    QFuture<void> refreshNow();

    // The refresh interval in seconds, never below 1 s, whatever is stored.
    static double refreshIntervalSeconds(const AppSettings& settings);

    static constexpr int powerChangeFollowUpMSecs = 3000;

private:
    void runLoopPass();
    void scheduleNextPass();
    void powerSourcesChanged();

    ProviderPolling& m_polling;
    const AppSettings& m_settings;
    TimerFactory& m_timers;
    std::function<QFuture<void>()> m_tick;
    std::unique_ptr<Timer> m_loop;  // the polling loop's sleep
    quint64 m_loopPass = 0;         // the loop's current pass
    // The second tick of each power-source change; fired ones are dropped
    // at the next change.
    std::vector<std::unique_ptr<Timer>> m_followUps;
    std::shared_ptr<PowerSupplyEvents> m_powerEvents;
    std::unique_ptr<PowerSourceObserver> m_powerObserver;
};
