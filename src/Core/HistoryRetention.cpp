#include "Core/HistoryRetention.h"

#include "Core/AppSettings.h"
#include "Data/HistoryRepository.h"
#include "Domain/Models/ProviderError.h"
#include "Platform/Log.h"

#include <exception>

namespace {

constexpr double secondsPerDay = 86400;

}  // namespace

bool HistoryRetention::isPurgeDue(Timestamp now) const
{
    // With the preference file unreadable, or its retention none of the
    // choices, the retention is the default, not the user's: purging by it
    // could delete history the user chose to keep.
    if (m_settings.preferencesUnreadable() || m_settings.retentionDaysRefused())
        return false;
    return secondsBetween(m_lastPurge, now) > purgeSpacingSeconds;
}

void HistoryRetention::purgeIfNeeded(Timestamp now)
{
    if (!isPurgeDue(now))
        return;
    // Advanced before trying, so a failing purge is retried in 6 h, not every tick.
    m_lastPurge = now;

    // A retention of no days would delete the whole history; it is never meant.
    const int days = m_settings.retentionDays();
    if (days <= 0)
        return;
    const Timestamp cutoff = addSeconds(now, -static_cast<double>(days) * secondsPerDay);
    try {
        HistoryRepository(m_context).purge(cutoff);
    } catch (const std::exception& error) {
        Log::persistence().error(u"Purga del historial: %{public}s", {QString::fromUtf8(error.what())});
    }
}
