/*
 * Turns readings into history points, shows them in an in-memory window and passes a thinned-out
 * selection to the store. A call to record() filters the readings, extends and trims the window,
 * picks the samples whose device is past its store gap, queues them and tries to save the whole
 * queue. The two sides fail independently: an unreadable window is retried at the next record(),
 * while refused samples stay queued until a later batch triggers another save. Levels typed in by
 * hand go past both window and queue.
 */
#include "Core/SampleRecorder.h"

#include "Core/SaveChanges.h"
#include "Data/DeviceRecord.h"
#include "Data/HistoryRepository.h"
#include "Data/StoreContext.h"
#include "Data/StoreRead.h"
#include "Platform/Log.h"

#include <algorithm>
#include <utility>

namespace {

constexpr double minimumStoreGapSeconds = 30;
// Lets a tick that comes slightly early still count: with a 30 s gap, one arriving after 29.8 s
// stores its sample instead of leaving it to the tick after.
constexpr double storeGapSlackSeconds = 0.5;
constexpr double lastSeenSpacingSeconds = 60;

// The history point of a reading; a value that is absent has no provenance.
PowerSample sampleOf(const DeviceReading& reading)
{
    const auto sourceOf = [](const SourcedValue& value) {
        return value.hasValue() ? value.source : DataSource::unavailable;
    };
    PowerSample sample;
    sample.timestamp = reading.timestamp;
    sample.deviceKey = reading.deviceKey;
    sample.deviceName = reading.name;
    sample.inputPower = reading.inputPower.value;
    sample.inputPowerSource = sourceOf(reading.inputPower);
    sample.batteryPower = reading.batteryPower.value;
    sample.batteryPowerSource = sourceOf(reading.batteryPower);
    sample.batteryLevel = reading.batteryLevel.value;
    sample.batteryLevelSource = sourceOf(reading.batteryLevel);
    sample.voltage = reading.batteryVoltage.value;
    sample.current = reading.batteryCurrent.value;
    sample.temperature = reading.temperature.value;
    sample.chargingState = reading.chargingState;
    return sample;
}

bool isWorthRecording(const PowerSample& sample)
{
    // Voltage, current, temperature or charging state alone do not make a sample. The test is for
    // presence, so a battery level of 0 counts.
    return sample.inputPower || sample.batteryLevel || sample.batteryPower;
}

}  // namespace

// The limit is at least 1 because hold() trims before saveHeld() runs: with 0, each batch would be
// dropped before the store was ever asked.
SampleRecorder::SampleRecorder(StoreContext& context, const Clock& clock, QObject* parent, qsizetype maxHeldSamples)
    : QObject(parent), m_context(context), m_clock(clock), m_maxHeld(std::max<qsizetype>(1, maxHeldSamples))
{}

void SampleRecorder::loadRecent()
{
    const Timestamp now = m_clock.now();
    const auto stored = tryRead([&] {
        return HistoryRepository(m_context).samples(TimeRange{addSeconds(now, -recentWindowSeconds), now},
                                                    std::nullopt);
    });
    if (!stored.value) {
        // The window stays as it is, and observers hear of the failure only when its wording
        // changes, not at each failed retry.
        if (std::exchange(m_recentFailure, stored.failure) != stored.failure)
            emit recentSamplesChanged();
        return;
    }
    // What this session recorded while the store could not be read is
    // finer than what it stored: the stored samples fill in only before it.
    QList<PowerSample> samples = *stored.value;
    // Samples this session has already saved come back with the read, so cutting at its first own
    // one also prevents duplicates. With own samples from 10:03 on, a stored one from 10:02 stays
    // and one from 10:05 goes.
    if (m_recentFailure && !m_recentSamples.isEmpty()) {
        const Timestamp firstOwn = m_recentSamples.first().timestamp;
        samples.removeIf([firstOwn](const PowerSample& sample) { return sample.timestamp >= firstOwn; });
        samples.append(m_recentSamples);
    }
    // The end of a failure is signalled even when the samples are unchanged, for instance when the
    // hour turns out to be empty.
    const bool failureEnded = std::exchange(m_recentFailure, std::nullopt).has_value();
    if (samples == m_recentSamples && !failureEnded)
        return;
    m_recentSamples = std::move(samples);
    emit recentSamplesChanged();
}

void SampleRecorder::clearRecent()
{
    const bool failureEnded = std::exchange(m_recentFailure, std::nullopt).has_value();
    if (m_recentSamples.isEmpty() && !failureEnded)
        return;
    m_recentSamples.clear();
    emit recentSamplesChanged();
}

void SampleRecorder::record(const QList<DeviceReading>& fresh, Timestamp now, double refreshInterval,
                            const DeviceList& devices)
{
    if (m_recentFailure)
        loadRecent();
    QList<PowerSample> kept;
    for (const auto& reading : fresh) {
        PowerSample sample = sampleOf(reading);
        if (isWorthRecording(sample))
            kept.append(std::move(sample));
    }

    m_recentSamples.append(kept);
    // Checking the first sample is enough because the window is kept oldest first. A sample
    // exactly 3600 s old stays.
    const Timestamp cutoff = addSeconds(now, -recentWindowSeconds);
    // Most ticks find nothing aged out and leave the window unscanned.
    if (!m_recentSamples.isEmpty() && m_recentSamples.first().timestamp < cutoff)
        m_recentSamples.removeIf([cutoff](const PowerSample& sample) { return sample.timestamp < cutoff; });
    emit recentSamplesChanged();

    // A refresh every 10 s gives max(30, 10) - 0.5 = 29.5, so ticks at 0, 10, 20 and 30 s store at
    // 0 and 30. A refresh every 60 s gives 59.5.
    const double minimumGap = std::max(minimumStoreGapSeconds, refreshInterval) - storeGapSlackSeconds;
    QList<PowerSample> batch;
    for (const auto& sample : std::as_const(kept)) {
        const auto last = m_lastPersisted.constFind(sample.deviceKey);
        if (last != m_lastPersisted.cend() && secondsBetween(*last, now) < minimumGap)
            continue;
        // Marked when queued, not when saved: a refused sample already waits in the queue, so the
        // device needs no new one before its gap is over. A second sample of the same device in
        // this tick is skipped too, its gap being 0.
        m_lastPersisted.insert(sample.deviceKey, now);
        batch.append(sample);
    }
    // Without a new batch, held samples are not retried and last-seen times are not written.
    if (batch.isEmpty())
        return;

    hold(batch);
    if (!saveHeld())
        return;
    if (secondsBetween(m_lastSeenWrite, now) > lastSeenSpacingSeconds) {
        // Set before the save, so a refused write also waits out the spacing.
        m_lastSeenWrite = now;
        // Saved on its own: a refused last-seen time never holds back samples.
        changeAndSave(m_context, [&] { writeLastSeen(fresh, now, devices); });
    }
}

void SampleRecorder::hold(const QList<PowerSample>& batch)
{
    m_held.append(batch);
    // With a limit of 50000, 49998 held and 5 new samples, the excess is 3 and the three oldest
    // go.
    const qsizetype excess = m_held.size() - m_maxHeld;
    if (excess <= 0)
        return;
    // Logged at the first drop only; the count returns to zero after a successful save, which then
    // reports the total.
    if (m_dropped == 0)
        Log::persistence().error(u"Historial sin guardar: se descartan las muestras más antiguas");
    m_held.remove(0, excess);
    m_dropped += excess;
}

bool SampleRecorder::saveHeld()
{
    // The whole queue goes in as one change and is cleared only after success, so a refusal leaves
    // it complete and in order.
    const SaveResult saved = changeAndSave(m_context, [this] { HistoryRepository(m_context).insert(m_held); });
    if (!saved.succeeded()) {
        setSaveFailure(saved.failure);
        return false;
    }
    m_held.clear();
    if (m_dropped > 0) {
        Log::persistence().error(u"Historial sin guardar: %ld muestras descartadas", {qlonglong(m_dropped)});
        m_dropped = 0;
    }
    setSaveFailure(std::nullopt);
    return true;
}

void SampleRecorder::setSaveFailure(std::optional<QString> failure)
{
    if (failure == m_saveFailure)
        return;
    m_saveFailure = std::move(failure);
    emit saveFailureChanged();
}

void SampleRecorder::writeLastSeen(const QList<DeviceReading>& fresh, Timestamp now, const DeviceList& devices)
{
    if (!devices)
        return;
    // The first reading of a key wins. The map points into `fresh`, so it must not outlive that
    // list.
    QHash<QString, const DeviceReading*> byKey;
    for (const auto& reading : fresh) {
        if (!byKey.contains(reading.deviceKey))
            byKey.insert(reading.deviceKey, &reading);
    }
    for (const auto& record : *devices) {
        if (!record->sourceKey())
            continue;
        const DeviceReading* reading = byKey.value(*record->sourceKey());
        if (!reading)
            continue;
        record->setLastSeenAt(now);
        // Only fills a gap: a symbol the record already has is never replaced.
        if (!record->symbolName() && reading->symbolName)
            record->setSymbolName(reading->symbolName);
    }
}

std::optional<QString> SampleRecorder::recordManualLevel(DeviceRecord& record, std::optional<double> level)
{
    return changeAndSave(m_context,
                         [&] {
                             const Timestamp now = m_clock.now();
                             record.setManualBatteryLevel(level);
                             record.setManualUpdatedAt(now);
                             // Leaves just the lambda: a cleared level and its entry time are
                             // still saved, but no sample is added.
                             if (!level)
                                 return;
                             PowerSample sample;
                             sample.timestamp = now;
                             sample.deviceKey = record.readingKey();
                             sample.deviceName = record.name();
                             sample.batteryLevel = level;
                             sample.batteryLevelSource = DataSource::manual;
                             HistoryRepository(m_context).insert({sample});
                         })
        .failure;
}
