/*
 * Runs the monitoring ticks and holds the state the screens observe. On each tick the scheduler
 * calls tick(), which hands the stored manual entries to their provider and runs the providers
 * that are due. applyResults() then updates their statuses and remembers the good readings, and
 * handOver() merges what the polling holds into m_readings, records samples, dispatches alerts and
 * purges old history. The tick's future finishes only after all of that. The setters at the end
 * emit their signal only when the value differs.
 */
#include "Core/MonitoringService.h"

#include "Core/AlertDispatcher.h"
#include "Core/AppSettings.h"
#include "Core/HistoryRetention.h"
#include "Core/MonitoringScheduler.h"
#include "Core/SampleRecorder.h"
#include "Core/ThisComputerRegistration.h"
#include "Core/WhenFinished.h"
#include "Data/DeviceRecord.h"
#include "Data/StoreContext.h"
#include "Domain/Models/DeviceKey.h"
#include "Infrastructure/Providers/ManualDeviceProvider.h"
#include "Platform/Log.h"

#include <QMetaObject>

#include <algorithm>
#include <exception>

MonitoringService::MonitoringService(StoreContext& context, AppSettings& settings, NotificationService& notifications,
                                     Providers providers, std::shared_ptr<ManualDeviceProvider> manualProvider,
                                     const Clock& clock, TimerFactory& timers, QObject* parent)
    : QObject(parent),
      m_context(context),
      m_settings(settings),
      m_clock(clock),
      m_manualProvider(manualProvider ? std::move(manualProvider) : std::make_shared<ManualDeviceProvider>()),
      m_registration(std::make_unique<ThisComputerRegistration>(context, settings, clock)),
      m_recorder(std::make_unique<SampleRecorder>(context, clock)),
      m_alerts(std::make_unique<AlertDispatcher>(context, settings, notifications)),
      m_retention(std::make_unique<HistoryRetention>(context, settings, timers))
{
    // The manual provider is polled like the others, but a pointer to it is kept as well: tick()
    // feeds it the stored entries, and its id tells hand-entered readings from detected ones.
    providers.append(m_manualProvider);
    m_polling = std::make_unique<ProviderPolling>(std::move(providers));
    // Made after the polling, since the scheduler keeps a reference to it.
    m_scheduler = std::make_unique<MonitoringScheduler>(*m_polling, settings, timers, [this] { return tick(); });
    connect(m_recorder.get(), &SampleRecorder::recentSamplesChanged, this, &MonitoringService::recentSamplesChanged);
    connect(m_recorder.get(), &SampleRecorder::saveFailureChanged, this, &MonitoringService::recordingFailureChanged);

    // One status per provider exists before the first run, with the id by which applyResults()
    // finds it. A provider without a status would have its results dropped.
    QList<ProviderStatus> statuses;
    for (const auto& provider : m_polling->providers()) {
        ProviderStatus status;
        status.id = provider->id();
        status.name = provider->displayName();
        status.kind = provider->kind();
        status.capabilities = provider->capabilities();
        statuses.append(std::move(status));
    }
    setProviderStatuses(std::move(statuses));
}

MonitoringService::~MonitoringService()
{
    // The provider runs under way report to the polling: it goes first,
    // waiting for them, before the duties their results would reach.
    m_polling.reset();
}

const QList<PowerSample>& MonitoringService::recentSamples() const { return m_recorder->recentSamples(); }

const std::optional<QString>& MonitoringService::recentSamplesFailure() const { return m_recorder->recentFailure(); }

void MonitoringService::clearRecentSamples() { m_recorder->clearRecent(); }

const std::optional<QString>& MonitoringService::recordingFailure() const { return m_recorder->saveFailure(); }

const MonitoringService::Providers& MonitoringService::providers() const { return m_polling->providers(); }

// Must be called before start(), where the scheduler builds its observer from these events; a
// later call has no effect on that observer.
void MonitoringService::setPowerSupplyEvents(std::shared_ptr<PowerSupplyEvents> events)
{
    m_scheduler->setPowerSupplyEvents(std::move(events));
}

void MonitoringService::setStorePersists(bool persists) { m_registration->setStorePersists(persists); }

void MonitoringService::start()
{
    if (m_scheduler->isStarted())
        return;
    if (!m_isRunning) {
        m_isRunning = true;
        emit isRunningChanged();
    }
    // Loaded before the scheduler starts, so that no pass of the loop records a sample before the
    // recent ones are in place.
    m_recorder->loadRecent();
    m_scheduler->start();
    Log::monitoring().info(u"Monitorización iniciada");
}

QFuture<void> MonitoringService::refreshNow() { return m_scheduler->refreshNow(); }

// MARK: One tick

QFuture<void> MonitoringService::tick()
{
    // Shared because the promise must outlive this call: it travels through the polling callback
    // and handOver() to the alerts' callback, which finishes it.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> future = done->future();
    // Taken once and passed along, so the status times, samples, alerts and purge of one tick
    // agree on the time however long the providers take.
    const Timestamp now = m_clock.now();

    // An unreadable store keeps the hand-entered devices of the last read.
    if (auto entries = manualEntries())
        m_manualProvider->update(std::move(*entries));
    const auto due = m_polling->due(now, m_settings.disabledProviders());
    m_polling->run(due, [this, now, done](const QList<ProviderPolling::Result>& results) {
        handOver(now, applyResults(now, results), done);
    });
    return future;
}

// Returns the keys of the devices that a detecting provider has just read. handOver() needs them
// because the merged readings also hold results remembered from earlier ticks.
QSet<QString> MonitoringService::applyResults(Timestamp now, const QList<ProviderPolling::Result>& results)
{
    QSet<QString> freshKeys;
    for (const auto& result : results) {
        const auto status = std::find_if(m_providerStatuses.begin(), m_providerStatuses.end(),
                                         [&](const ProviderStatus& s) { return s.id == result.id; });
        if (status == m_providerStatuses.end())
            continue;
        status->availability = result.availability;
        status->lastRun = now;
        // A failed run still updates the availability and the run time, but keeps the previous
        // device count and does not replace the readings remembered from the last good run.
        if (result.error) {
            status->lastError = result.error;
            Log::providers().error(u"%{public}s: %{public}s", {result.id, result.errorDetail});
        } else {
            m_polling->remember(result.id, now, result.readings);
            status->lastError.reset();
            status->deviceCount = static_cast<int>(result.readings.size());
            Log::monitoring().debug(u"Proveedor %{public}s: %ld lecturas",
                                    {result.id, static_cast<qlonglong>(result.readings.size())});
            // Hand-entered readings do not count as fresh, so polling them again adds no sample;
            // their levels reach the recorder through recordManualLevel().
            if (result.id != m_manualProvider->id()) {
                for (const auto& reading : result.readings)
                    freshKeys.insert(reading.deviceKey);
            }
        }
        // Needed here because the status was changed in place, without going through
        // setProviderStatuses().
        emit providerStatusesChanged();
    }
    return freshKeys;
}

void MonitoringService::handOver(Timestamp now, const QSet<QString>& freshKeys,
                                 const std::shared_ptr<QPromise<void>>& done)
{
    // Done before the merge and with the settings read again, so a provider disabled while it was
    // running does not leave the readings just remembered for it.
    for (const auto& id : m_settings.disabledProviders())
        m_polling->forget(id);

    auto merge = m_polling->merge();
    setReadings(std::move(merge.readings));
    setLastUpdate(now);

    // Only fresh readings are recorded, in the merge's order and with their merged values. With
    // the order A, B, C and only A and C fresh, the recorder gets A and C; B was not read this
    // time and gets no new sample.
    QList<DeviceReading> fresh;
    for (const auto& key : std::as_const(merge.order)) {
        if (freshKeys.contains(key))
            fresh.append(m_readings.value(key));
    }

    // Comes before the fetch below, so that a computer registered on this tick is already in the
    // list given to the recorder and the alerts.
    m_registration->ensureRegistered(macReading());
    // Nothing suspends between here and the alert evaluation, so one fetch
    // of the registered devices serves the last-seen times and the alerts.
    const auto devices = registeredDevices();
    m_recorder->record(fresh, now, MonitoringScheduler::refreshIntervalSeconds(m_settings), devices);
    // The purge waits for the alerts, and the future finishes last; the scheduler counts its next
    // interval from that moment.
    whenFinished(m_alerts->dispatch(now, m_readings, devices), this, [this, now, done](const QFuture<void>&) {
        m_retention->purgeIfNeeded(now);
        m_context.retryFailedReads();
        done->finish();
    });
}

// Gives the records without a source key as entries for the manual provider. An empty list means
// there are none and is passed on as such, while no value means the read failed, and tick() then
// leaves the provider as it is.
std::optional<QList<ManualEntry>> MonitoringService::manualEntries() const
{
    QList<std::shared_ptr<DeviceRecord>> records;
    try {
        records = m_context.fetch<DeviceRecord>({[](const DeviceRecord& record) { return !record.sourceKey(); }, {}});
    } catch (const std::exception&) {
        return std::nullopt;
    }
    QList<ManualEntry> entries;
    entries.reserve(records.size());
    for (const auto& record : std::as_const(records)) {
        ManualEntry entry;
        // The same key that reading() looks up, so a record finds its own reading after the merge.
        entry.deviceKey = record->readingKey();
        entry.name = record->name();
        entry.category = record->category();
        entry.manufacturer = record->manufacturer();
        entry.model = record->model();
        entry.batteryLevel = record->manualBatteryLevel();
        entry.updatedAt = record->manualUpdatedAt();
        entries.append(std::move(entry));
    }
    return entries;
}

// No value means the read failed, which the recorder and the alerts can tell from an empty store.
std::optional<QList<std::shared_ptr<DeviceRecord>>> MonitoringService::registeredDevices()
{
    try {
        return m_context.fetch<DeviceRecord>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// MARK: Hand-entered levels and queries

std::optional<QString> MonitoringService::recordManualLevel(DeviceRecord& record, std::optional<double> level)
{
    // The refresh is queued even when this fails. refreshNow() forgets the manual provider's last
    // result, which makes it due, and its tick reads the entries from the store again.
    auto failure = m_recorder->recordManualLevel(record, level);
    // The refresh runs after the caller is done, so the new level shows at once.
    QMetaObject::invokeMethod(
        this, [this] { refreshNow(); }, Qt::QueuedConnection);
    return failure;
}

std::optional<DeviceReading> MonitoringService::macReading() const
{
    const auto it = m_readings.constFind(DeviceKey::macInternal);
    return it == m_readings.cend() ? std::nullopt : std::optional(*it);
}

std::optional<DeviceReading> MonitoringService::reading(const DeviceRecord& record) const
{
    const auto it = m_readings.constFind(record.readingKey());
    return it == m_readings.cend() ? std::nullopt : std::optional(*it);
}

QList<DeviceReading> MonitoringService::unregisteredDetections(
    const QList<std::shared_ptr<DeviceRecord>>& registered) const
{
    // Records without a source key are skipped, since they stand for no detected device.
    QSet<QString> linked;
    for (const auto& record : registered) {
        if (record && record->sourceKey())
            linked.insert(*record->sourceKey());
    }
    // m_readings is a hash with no fixed order, so the order of the result comes wholly from the
    // two sorts below.
    QList<DeviceReading> result;
    for (const auto& reading : m_readings) {
        if (reading.providerID != m_manualProvider->id() && !linked.contains(reading.deviceKey))
            result.append(reading);
    }
    // The key first, so that devices of equal name keep one fixed order.
    std::sort(result.begin(), result.end(),
              [](const DeviceReading& a, const DeviceReading& b) { return a.deviceKey < b.deviceKey; });
    // Has to be the stable sort, or the order by key would be lost among equal names: two devices
    // named "Mouse" with keys "b" and "a" come out as "a", "b".
    std::stable_sort(result.begin(), result.end(),
                     [](const DeviceReading& a, const DeviceReading& b) { return a.name < b.name; });
    return result;
}

// MARK: Observed state

void MonitoringService::setReadings(QHash<QString, DeviceReading> readings)
{
    if (readings == m_readings)
        return;
    // Stored before the signal, so that a slot reading the service sees the new readings. The same
    // order holds in the setters below.
    m_readings = std::move(readings);
    emit readingsChanged();
}

void MonitoringService::setProviderStatuses(QList<ProviderStatus> statuses)
{
    if (statuses == m_providerStatuses)
        return;
    m_providerStatuses = std::move(statuses);
    emit providerStatusesChanged();
}

void MonitoringService::setLastUpdate(std::optional<Timestamp> lastUpdate)
{
    // handOver() sets the readings first, so whoever hears of a new update time already finds that
    // tick's readings.
    if (lastUpdate == m_lastUpdate)
        return;
    m_lastUpdate = lastUpdate;
    emit lastUpdateChanged();
}
