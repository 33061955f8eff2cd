#pragma once

#include "Domain/Models/Timestamp.h"

class AppSettings;
class StoreContext;

// Deletes the samples older than the retention the settings ask for, at the
// first tick and then at most every 6 hours. Alert events are never purged.
// Main thread only.
class HistoryRetention {
public:
    // Both must outlive the retention.
    HistoryRetention(StoreContext& context, const AppSettings& settings) : m_context(context), m_settings(settings) {}

    // Called after every tick with the tick's time.
    void purgeIfNeeded(Timestamp now);

    static constexpr double purgeSpacingSeconds = 21600;

private:
    // The one place that decides whether this tick purges.
    bool isPurgeDue(Timestamp now) const;

    StoreContext& m_context;
    const AppSettings& m_settings;
    Timestamp m_lastPurge = distantPast;
};
