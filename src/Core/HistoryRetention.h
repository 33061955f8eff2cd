#pragma once

#include "Core/TimerFactory.h"
#include "Domain/Models/Timestamp.h"

#include <QtGlobal>

#include <memory>
#include <optional>

class AppSettings;
class StoreContext;
class Timer;

// Deletes the samples older than the retention the settings ask for, at the
// first tick and then at most every 6 hours. Alert events are never purged.
// A purge deletes the oldest samples a step at a time, each step its own
// short save, and gives the event loop back between steps: months of
// history never hold up the window. Main thread only.
class HistoryRetention {
public:
    // All three must outlive the retention.
    HistoryRetention(StoreContext& context, const AppSettings& settings, TimerFactory& timers = TimerFactory::system());
    ~HistoryRetention();

    // Called after every tick with the tick's time. The purge's first step
    // is taken at once, so a short purge is over when this returns.
    void purgeIfNeeded(Timestamp now);
    // True while a purge has steps left; they run from the event loop.
    bool isPurging() const { return m_cutoff.has_value(); }
    // How many samples a step deletes at most (10,000 unless set).
    void setSamplesPerStep(qsizetype samples) { m_samplesPerStep = samples; }

    static constexpr double purgeSpacingSeconds = 21600;

private:
    // The one place that decides whether this tick purges.
    bool isPurgeDue(Timestamp now) const;
    void purgeStep();

    StoreContext& m_context;
    const AppSettings& m_settings;
    Timestamp m_lastPurge = distantPast;
    std::optional<Timestamp> m_cutoff;  // of the purge under way
    qsizetype m_samplesPerStep = 10'000;
    std::unique_ptr<Timer> m_nextStep;
};
