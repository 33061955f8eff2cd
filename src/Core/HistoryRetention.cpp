#include "Core/HistoryRetention.h"

#include "Core/AppSettings.h"
#include "Core/Timer.h"
#include "Data/HistoryRepository.h"
#include "Domain/Models/ProviderError.h"
#include "Platform/Log.h"

#include <chrono>
#include <exception>

namespace {

constexpr double secondsPerDay = 86400;

// The time before which samples are deleted at `now`; absent when the
// retention deletes nothing.
std::optional<Timestamp> cutoff(Timestamp now, int retentionDays)
{
    // A retention of no days would delete the whole history; it is never meant.
    if (retentionDays <= 0)
        return std::nullopt;
    // A retention reaching back before 1970 keeps every sample, which is
    // what such a figure means. Checked in doubles, which hold every int of
    // days, so no cut-off is ever worked out beyond the times a Timestamp holds.
    const double keptSeconds = static_cast<double>(retentionDays) * secondsPerDay;
    if (!(toSeconds(now) - keptSeconds >= 0))
        return std::nullopt;
    return addSeconds(now, -keptSeconds);
}

}  // namespace

HistoryRetention::HistoryRetention(StoreContext& context, const AppSettings& settings, TimerFactory& timers)
    : m_context(context),
      m_settings(settings),
      m_nextStep(timers.makeTimer(QStringLiteral("historyPurgeStep"), TimerFactory::Precision::precise,
                                  [this] { purgeStep(); }))
{}

HistoryRetention::~HistoryRetention() = default;

bool HistoryRetention::isPurgeDue(Timestamp now) const
{
    // With the preference file unreadable the retention is the default, not
    // the user's: purging by it could delete history the user chose to keep.
    if (m_settings.preferencesUnreadable())
        return false;
    return secondsBetween(m_lastPurge, now) > purgeSpacingSeconds;
}

void HistoryRetention::purgeIfNeeded(Timestamp now)
{
    if (!isPurgeDue(now))
        return;
    // Advanced before trying, so a failing purge is retried in 6 h, not every tick.
    m_lastPurge = now;

    const auto before = cutoff(now, m_settings.retentionDays());
    if (!before)
        return;
    // A purge still under way goes on to the later cut-off.
    m_cutoff = before;
    m_nextStep->stop();
    purgeStep();
}

void HistoryRetention::purgeStep()
{
    if (!m_cutoff)
        return;
    try {
        if (HistoryRepository(m_context).purgeOldest(*m_cutoff, m_samplesPerStep)) {
            // The window answers whatever waits before the next step.
            m_nextStep->start(std::chrono::milliseconds(0));
            return;
        }
    } catch (const std::exception& error) {
        // The rest waits for the next purge; the steps taken stay done.
        Log::persistence().error(u"Purga del historial: %{public}s", {QString::fromUtf8(error.what())});
    }
    m_cutoff.reset();
}
