#include "Core/SampleRecorder.h"

#include "Core/SaveChanges.h"
#include "Data/DeviceRecord.h"
#include "Data/HistoryRepository.h"
#include "Data/StoreContext.h"

#include <algorithm>
#include <exception>

namespace {

constexpr double minimumStoreGapSeconds = 30;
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
    return sample.inputPower || sample.batteryLevel || sample.batteryPower;
}

}  // namespace

SampleRecorder::SampleRecorder(StoreContext& context, const Clock& clock, QObject* parent)
    : QObject(parent), m_context(context), m_clock(clock)
{}

void SampleRecorder::loadRecent()
{
    const Timestamp now = m_clock.now();
    QList<PowerSample> samples;
    try {
        samples = HistoryRepository(m_context).samples(TimeRange{addSeconds(now, -recentWindowSeconds), now},
                                                       std::nullopt);
    } catch (const std::exception&) {
        samples.clear();
    }
    if (samples == m_recentSamples)
        return;
    m_recentSamples = std::move(samples);
    emit recentSamplesChanged();
}

void SampleRecorder::clearRecent()
{
    if (m_recentSamples.isEmpty())
        return;
    m_recentSamples.clear();
    emit recentSamplesChanged();
}

void SampleRecorder::record(const QList<DeviceReading>& fresh, Timestamp now, double refreshInterval,
                            const DeviceList& devices)
{
    QList<PowerSample> kept;
    for (const auto& reading : fresh) {
        PowerSample sample = sampleOf(reading);
        if (isWorthRecording(sample))
            kept.append(std::move(sample));
    }

    m_recentSamples.append(kept);
    const Timestamp cutoff = addSeconds(now, -recentWindowSeconds);
    // Most ticks find nothing aged out and leave the window unscanned.
    if (!m_recentSamples.isEmpty() && m_recentSamples.first().timestamp < cutoff)
        m_recentSamples.removeIf([cutoff](const PowerSample& sample) { return sample.timestamp < cutoff; });
    emit recentSamplesChanged();

    const double minimumGap = std::max(minimumStoreGapSeconds, refreshInterval) - storeGapSlackSeconds;
    QList<PowerSample> batch;
    for (const auto& sample : std::as_const(kept)) {
        const auto last = m_lastPersisted.constFind(sample.deviceKey);
        if (last != m_lastPersisted.cend() && secondsBetween(*last, now) < minimumGap)
            continue;
        m_lastPersisted.insert(sample.deviceKey, now);
        batch.append(sample);
    }
    if (batch.isEmpty())
        return;

    HistoryRepository(m_context).insert(batch);
    if (secondsBetween(m_lastSeenWrite, now) > lastSeenSpacingSeconds) {
        m_lastSeenWrite = now;
        writeLastSeen(fresh, now, devices);
    }
    saveChanges(m_context);
}

void SampleRecorder::writeLastSeen(const QList<DeviceReading>& fresh, Timestamp now, const DeviceList& devices)
{
    if (!devices)
        return;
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
        if (!record->symbolName() && reading->symbolName)
            record->setSymbolName(reading->symbolName);
    }
}

void SampleRecorder::recordManualLevel(DeviceRecord& record, std::optional<double> level)
{
    record.setManualBatteryLevel(level);
    record.setManualUpdatedAt(m_clock.now());
    if (level) {
        PowerSample sample;
        sample.timestamp = m_clock.now();
        sample.deviceKey = record.readingKey();
        sample.deviceName = record.name();
        sample.batteryLevel = level;
        sample.batteryLevelSource = DataSource::manual;
        HistoryRepository(m_context).insert({sample});
    }
    saveChanges(m_context);
}
