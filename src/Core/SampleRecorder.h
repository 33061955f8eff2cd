#pragma once

#include "Domain/Models/Clock.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/PowerSample.h"
#include "Domain/Models/Timestamp.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <memory>
#include <optional>

class DeviceRecord;
class StoreContext;

// Turns the fresh readings of each tick into samples: every one into the
// live window of the last hour, and, at most one per device per gap, into
// the store; writes the registered devices' last-seen times along. Also
// records the battery levels typed in by hand. Main thread only.
//
// Samples the store refuses are held here, not in the store's context, and
// saved with the next ones: a store that refuses one change can never hold
// back the others, and nothing refused waits in the context to be written
// by someone else's save. A long outage keeps only the newest
// `maxHeldSamples` of them.
class SampleRecorder : public QObject {
    Q_OBJECT

public:
    using DeviceList = std::optional<QList<std::shared_ptr<DeviceRecord>>>;

    // About a day and a half of ten devices at one sample each per 30 s.
    static constexpr qsizetype defaultMaxHeldSamples = 50000;

    // `context` and `clock` must outlive the recorder.
    SampleRecorder(StoreContext& context, const Clock& clock, QObject* parent = nullptr,
                   qsizetype maxHeldSamples = defaultMaxHeldSamples);

    // The live window, oldest first. While the stored last hour cannot be
    // read (recentFailure), it holds only what this session recorded.
    const QList<PowerSample>& recentSamples() const { return m_recentSamples; }
    // Why the stored samples of the last hour could not be read, worded for
    // the user; absent once they were. The window is no last hour meanwhile.
    const std::optional<QString>& recentFailure() const { return m_recentFailure; }

    // Fills the live window with the stored samples of the last hour, kept
    // before this session's own where the two meet. A read the store
    // refuses is kept as recentFailure() and tried again at each record().
    void loadRecent();
    // Empties the live window, as after the stored history was wiped, so no
    // one charts samples that are gone; signals when it held any. The last
    // hour is then known to be empty: a failed read of it is over.
    void clearRecent();
    // Records this tick's fresh readings, first reading the stored last
    // hour again when it could not be read. `refreshInterval` (seconds, at
    // least 1) widens the store gap; `devices` are the registered devices
    // (absent when they could not be read).
    void record(const QList<DeviceReading>& fresh, Timestamp now, double refreshInterval, const DeviceList& devices);
    // Stores a hand-entered level (absent clears it) with its entry time,
    // and, when there is a level, a sample of it outside the throttle and
    // the live window. Returns the reason when the store refused it; the
    // record then keeps its stored values.
    std::optional<QString> recordManualLevel(DeviceRecord& record, std::optional<double> level);

    // Why the samples could not be saved, worded for the user; absent while
    // they are. Cleared by the next save that succeeds.
    const std::optional<QString>& saveFailure() const { return m_saveFailure; }
    // Samples refused so far, waiting for the next save.
    qsizetype heldSampleCount() const { return m_held.size(); }

    static constexpr double recentWindowSeconds = 3600;

signals:
    // After every recording, also when nothing was kept, and when the
    // window's failure came or went.
    void recentSamplesChanged();
    void saveFailureChanged();

private:
    // Adds the batch to the held samples, dropping the oldest beyond the limit.
    void hold(const QList<PowerSample>& batch);
    bool saveHeld();
    void setSaveFailure(std::optional<QString> failure);
    void writeLastSeen(const QList<DeviceReading>& fresh, Timestamp now, const DeviceList& devices);

    StoreContext& m_context;
    const Clock& m_clock;
    qsizetype m_maxHeld;
    QList<PowerSample> m_recentSamples;
    std::optional<QString> m_recentFailure;
    Timestamp m_lastSeenWrite = distantPast;
    QHash<QString, Timestamp> m_lastPersisted;  // device key → tick that last stored its sample
    QList<PowerSample> m_held;                  // due for the store, not yet taken by it; oldest first
    qsizetype m_dropped = 0;                    // held samples given up since the last save that succeeded
    std::optional<QString> m_saveFailure;
};
