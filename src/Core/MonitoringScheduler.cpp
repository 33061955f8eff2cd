#include "Core/MonitoringScheduler.h"

#include "Core/AppSettings.h"
#include "Core/ProviderPolling.h"
#include "Core/TimerFactory.h"
#include "Core/WhenFinished.h"
#include "Domain/Models/ProviderId.h"
#include "Infrastructure/System/PowerSourceObserver.h"
#include "Platform/Log.h"

#include <algorithm>
#include <climits>
#include <cmath>

MonitoringScheduler::MonitoringScheduler(ProviderPolling& polling, const AppSettings& settings, TimerFactory& timers,
                                         std::function<QFuture<void>()> tick, QObject* parent)
    : QObject(parent), m_polling(polling), m_settings(settings), m_timers(timers), m_tick(std::move(tick))
{}

MonitoringScheduler::~MonitoringScheduler() = default;

double MonitoringScheduler::refreshIntervalSeconds(const AppSettings& settings)
{
    // A damaged preference must never turn the loop into a busy one.
    const double seconds = settings.refreshInterval();
    return std::isfinite(seconds) ? std::max(seconds, 1.0) : 1.0;
}

void MonitoringScheduler::start()
{
    if (m_loop)
        return;
    // A coarse timer lets the system move the wake-up by up to 5 % of the
    // interval to batch it with others, well inside the 20 % the cadence
    // allows.
    m_loop = m_timers.makeTimer(QStringLiteral("pollingLoop"), TimerFactory::Precision::coarse,
                                [this] { runLoopPass(); });
    m_loop->start(std::chrono::milliseconds(0));

    auto onChange = [this] { powerSourcesChanged(); };
    m_powerObserver = m_powerEvents ? std::make_unique<PowerSourceObserver>(m_powerEvents, this, onChange)
                                    : std::make_unique<PowerSourceObserver>(this, onChange);
}

void MonitoringScheduler::runLoopPass()
{
    const quint64 pass = ++m_loopPass;
    // The timer also runs while the tick is under way: should one of its
    // providers never come back, the loop goes on one interval later instead
    // of waiting for ever, and that provider, still in flight, is skipped.
    scheduleNextPass();
    whenFinished(m_tick(), this, [this, pass](const QFuture<void>&) {
        if (pass == m_loopPass)
            scheduleNextPass();
    });
}

void MonitoringScheduler::scheduleNextPass()
{
    // The interval is finite and at least 1 s; the sleep is capped at what
    // an event-loop timer holds.
    const double msecs = std::min(refreshIntervalSeconds(m_settings) * 1000.0, static_cast<double>(INT_MAX));
    m_loop->start(std::chrono::milliseconds(std::lround(msecs)));
}

void MonitoringScheduler::powerSourcesChanged()
{
    std::erase_if(m_followUps, [](const std::unique_ptr<Timer>& timer) { return !timer->isActive(); });
    // Forgetting the battery's last result makes it due whatever its interval.
    m_polling.forget(ProviderId::macBattery);
    whenFinished(m_tick(), this, [this](const QFuture<void>&) {
        auto followUp = m_timers.makeTimer(QStringLiteral("powerSourceFollowUp"), TimerFactory::Precision::precise,
                                           [this] {
                                               m_polling.forget(ProviderId::macBattery);
                                               m_tick();
                                           });
        followUp->start(std::chrono::milliseconds(powerChangeFollowUpMSecs));
        m_followUps.push_back(std::move(followUp));
    });
}

QFuture<void> MonitoringScheduler::refreshNow()
{
    m_polling.forget(ProviderId::manual);
    return m_tick();
}
