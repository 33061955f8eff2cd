#include "Core/MonitoringService.h"

#include "Core/AppSettings.h"
#include "Platform/Log.h"
#include "Core/WhenFinished.h"
#include "Data/AlertEventRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/HistoryRepository.h"
#include "Data/StoreContext.h"
#include "Domain/Models/DeviceKey.h"
#include "Domain/Models/ProviderError.h"
#include "Infrastructure/Providers/BluetoothAccessoryProvider.h"
#include "Infrastructure/Providers/ConnectedDeviceProvider.h"
#include "Infrastructure/Providers/ExternalUSBPowerMeterProvider.h"
#include "Infrastructure/Providers/MacBatteryProvider.h"
#include "Infrastructure/Providers/ManualDeviceProvider.h"
#include "Infrastructure/System/NotificationService.h"
#include "Infrastructure/System/PowerSourceObserver.h"
#include "Infrastructure/System/SystemInfo.h"
#include "Platform/SysfsPowerSources.h"
#include "Platform/SysfsRegistryBackend.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPromise>
#include <QTimer>

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

const QString macBatteryProviderID = QStringLiteral("mac.battery");

constexpr double recentWindowSeconds = 3600;
constexpr double minimumStoreGapSeconds = 30;
constexpr double storeGapSlackSeconds = 0.5;
constexpr double lastSeenSpacingSeconds = 60;
constexpr double purgeSpacingSeconds = 21600;
constexpr double secondsPerDay = 86400;
constexpr int powerChangeFollowUpMSecs = 3000;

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

} // namespace

// What one provider's run came back with.
struct MonitoringService::ProviderResult {
    QString id;
    ProviderAvailability availability = ProviderAvailability::available();
    QList<DeviceReading> readings;
    std::optional<QString> error;  // present when readings() failed
};

// Provider ids whose run has not come back; workers take themselves out.
struct MonitoringService::InFlight {
    QMutex mutex;
    QSet<QString> ids;
};

// The state of one tick between its start and its hand-over.
struct MonitoringService::TickRun {
    Timestamp now;
    qsizetype expected = 0;
    QMutex mutex;                   // guards results while providers come back
    QList<ProviderResult> results;  // in completion order
    QSet<QString> freshKeys;
    QPromise<void> done;
};

MonitoringService::MonitoringService(StoreContext& context, AppSettings& settings, NotificationService& notifications,
                                     std::optional<Providers> providers,
                                     std::shared_ptr<ManualDeviceProvider> manualProvider, const Clock& clock,
                                     QObject* parent)
    : QObject(parent),
      m_context(context),
      m_settings(settings),
      m_notifications(notifications),
      m_clock(clock),
      m_manualProvider(manualProvider ? std::move(manualProvider) : std::make_shared<ManualDeviceProvider>()),
      m_providers(providers ? std::move(*providers) : defaultProviders()),
      m_inFlight(std::make_shared<InFlight>())
{
    m_providers.append(m_manualProvider);
    // One thread per provider: with at most one run of each provider under
    // way, a provider that hangs never keeps another one from a thread.
    m_pool.setMaxThreadCount(std::max<int>(1, static_cast<int>(m_providers.size())));

    QList<ProviderStatus> statuses;
    for (const auto& provider : m_providers) {
        ProviderStatus status;
        status.id = provider->id();
        status.name = provider->displayName();
        status.kind = provider->kind();
        status.capabilities = provider->capabilities();
        statuses.append(std::move(status));
    }
    setProviderStatuses(std::move(statuses));
}

MonitoringService::~MonitoringService() = default;

MonitoringService::Providers MonitoringService::defaultProviders(const std::optional<QString>& sysfsRoot)
{
    const QString root = sysfsRoot.value_or(SysfsRegistryBackend::defaultRoot());
    auto registry = std::make_shared<SysfsRegistryBackend>(root);
    return {
        std::make_shared<MacBatteryProvider>(SystemInfo::computerName(), std::make_shared<SysfsPowerSources>(root)),
        std::make_shared<ConnectedDeviceProvider>(registry),
        std::make_shared<BluetoothAccessoryProvider>(registry),
        std::make_shared<ExternalUSBPowerMeterProvider>(),
    };
}

void MonitoringService::setPowerSupplyEvents(std::shared_ptr<PowerSupplyEvents> events)
{
    m_powerEvents = std::move(events);
}

// MARK: Polling loop and extra ticks

void MonitoringService::start()
{
    if (m_loop)
        return;
    if (!m_isRunning) {
        m_isRunning = true;
        emit isRunningChanged();
    }
    loadRecentFromStore();

    // A coarse timer lets the system move the wake-up by up to 5 % of the
    // interval to batch it with others, well inside the 20 % the cadence
    // allows. It is a child of the service, so the loop ends with it.
    m_loop = new QTimer(this);
    m_loop->setObjectName(QStringLiteral("pollingLoop"));
    m_loop->setSingleShot(true);
    m_loop->setTimerType(Qt::CoarseTimer);
    connect(m_loop, &QTimer::timeout, this, &MonitoringService::runLoopPass);
    m_loop->start(0);

    auto onChange = [this] { powerSourcesChanged(); };
    m_powerObserver = m_powerEvents ? std::make_unique<PowerSourceObserver>(m_powerEvents, this, onChange)
                                    : std::make_unique<PowerSourceObserver>(this, onChange);

    Log::monitoring().info(u"Monitorización iniciada");
}

void MonitoringService::runLoopPass()
{
    const quint64 pass = ++m_loopPass;
    // The timer also runs while the tick is under way: should one of its
    // providers never come back, the loop goes on one interval later instead
    // of waiting for ever, and that provider, still in flight, is skipped.
    scheduleNextPass(refreshIntervalSeconds());
    whenFinished(tick(), this, [this, pass](const QFuture<void>&) {
        if (pass == m_loopPass)
            scheduleNextPass(refreshIntervalSeconds());
    });
}

void MonitoringService::scheduleNextPass(double seconds)
{
    // refreshIntervalSeconds() is finite and at least 1, so the product fits.
    const double msecs = std::min(seconds * 1000.0, static_cast<double>(INT_MAX));
    m_loop->start(static_cast<int>(std::lround(msecs)));
}

double MonitoringService::refreshIntervalSeconds() const
{
    // A damaged preference must never turn the loop into a busy one.
    const double seconds = m_settings.refreshInterval();
    return std::isfinite(seconds) ? std::max(seconds, 1.0) : 1.0;
}

void MonitoringService::powerSourcesChanged()
{
    // Forgetting the battery's last result makes it due whatever its interval.
    m_providerCache.remove(macBatteryProviderID);
    whenFinished(tick(), this, [this](const QFuture<void>&) {
        QTimer::singleShot(powerChangeFollowUpMSecs, Qt::PreciseTimer, this, [this] {
            m_providerCache.remove(macBatteryProviderID);
            tick();
        });
    });
}

QFuture<void> MonitoringService::refreshNow()
{
    m_providerCache.remove(m_manualProvider->id());
    return tick();
}

// MARK: One tick

QFuture<void> MonitoringService::tick()
{
    auto run = std::make_shared<TickRun>();
    run->done.start();
    QFuture<void> future = run->done.future();
    run->now = m_clock.now();

    m_manualProvider->update(manualEntries());

    const Providers due = dueProviders(run->now);
    run->expected = due.size();
    if (due.isEmpty()) {
        providersFinished(run);
        return future;
    }
    {
        QMutexLocker lock(&m_inFlight->mutex);
        for (const auto& provider : due)
            m_inFlight->ids.insert(provider->id());
    }
    for (const auto& provider : due) {
        // On a worker thread. A failure of any kind becomes a failed result
        // instead of escaping into the tick. The provider leaves the
        // in-flight set as soon as it is back, so a slow companion in the
        // same tick never holds it up; the last one back wakes the main
        // thread once for the whole tick.
        m_pool.start([this, provider, id = provider->id(), run, inFlight = m_inFlight] {
            ProviderResult result = runProvider(*provider, id);
            {
                QMutexLocker lock(&inFlight->mutex);
                inFlight->ids.remove(result.id);
            }
            bool last = false;
            {
                QMutexLocker lock(&run->mutex);
                run->results.append(std::move(result));
                last = run->results.size() == run->expected;
            }
            if (last)
                QMetaObject::invokeMethod(this, [this, run] { providersFinished(run); }, Qt::QueuedConnection);
        });
    }
    return future;
}

MonitoringService::ProviderResult MonitoringService::runProvider(MeasurementProvider& provider, const QString& id)
{
    ProviderResult result;
    result.id = id;
    try {
        result.availability = provider.availability();
        if (result.availability.isAvailable())
            result.readings = provider.readings();
    } catch (const std::exception& error) {
        result.error = describeFailure(error);
    } catch (...) {
        result.error = QStringLiteral("Error desconocido");
    }
    return result;
}

MonitoringService::Providers MonitoringService::dueProviders(Timestamp now) const
{
    const QSet<QString> disabled = m_settings.disabledProviders();
    QSet<QString> inFlight;
    {
        QMutexLocker lock(&m_inFlight->mutex);
        inFlight = m_inFlight->ids;
    }
    Providers due;
    for (const auto& provider : m_providers) {
        const QString id = provider->id();
        if (disabled.contains(id) || inFlight.contains(id))
            continue;
        const auto cached = m_providerCache.constFind(id);
        if (cached == m_providerCache.cend() || secondsBetween(cached->date, now) >= provider->minimumInterval())
            due.append(provider);
    }
    return due;
}

void MonitoringService::providersFinished(const std::shared_ptr<TickRun>& run)
{
    for (const auto& result : std::as_const(run->results))
        applyResult(*run, result);
    mergeAndHandOver(run);
}

void MonitoringService::applyResult(TickRun& run, const ProviderResult& result)
{
    const auto status = std::find_if(m_providerStatuses.begin(), m_providerStatuses.end(),
                                     [&](const ProviderStatus& s) { return s.id == result.id; });
    if (status == m_providerStatuses.end())
        return;
    status->availability = result.availability;
    status->lastRun = run.now;
    if (result.error) {
        status->lastError = result.error;
        Log::providers().error(u"%{public}s: %{public}s", {result.id, *result.error});
    } else {
        m_providerCache.insert(result.id, CacheEntry{run.now, result.readings});
        status->lastError.reset();
        status->deviceCount = static_cast<int>(result.readings.size());
        Log::monitoring().debug(u"Proveedor %{public}s: %ld lecturas",
                                {result.id, static_cast<qlonglong>(result.readings.size())});
        if (result.id != m_manualProvider->id()) {
            for (const auto& reading : result.readings)
                run.freshKeys.insert(reading.deviceKey);
        }
    }
    emit providerStatusesChanged();
}

void MonitoringService::mergeAndHandOver(const std::shared_ptr<TickRun>& run)
{
    for (const auto& id : m_settings.disabledProviders())
        m_providerCache.remove(id);

    // Provider order: of two providers reporting one device, the later wins.
    QHash<QString, DeviceReading> merged;
    QList<QString> order;
    for (const auto& provider : std::as_const(m_providers)) {
        const auto cached = m_providerCache.constFind(provider->id());
        if (cached == m_providerCache.cend())
            continue;
        for (const auto& reading : cached->readings) {
            if (!merged.contains(reading.deviceKey))
                order.append(reading.deviceKey);
            merged.insert(reading.deviceKey, reading);
        }
    }
    setReadings(std::move(merged));
    setLastUpdate(run->now);

    QList<DeviceReading> fresh;
    for (const auto& key : std::as_const(order)) {
        if (run->freshKeys.contains(key))
            fresh.append(m_readings.value(key));
    }

    ensureThisMacRegistered();
    // Nothing suspends between here and the alert evaluation, so one fetch
    // of the registered devices serves the last-seen times and the alerts.
    const auto devices = registeredDevices();
    persist(fresh, run->now, devices);
    const Timestamp now = run->now;
    whenFinished(evaluateAlerts(now, devices), this, [this, run, now](const QFuture<void>&) {
        purgeIfNeeded(now);
        run->done.finish();
    });
}

// MARK: Duties after the merge

void MonitoringService::loadRecentFromStore()
{
    const Timestamp now = m_clock.now();
    QList<PowerSample> samples;
    try {
        samples = HistoryRepository(m_context).samples(TimeRange{addSeconds(now, -recentWindowSeconds), now},
                                                       std::nullopt);
    } catch (const std::exception&) {
        samples.clear();
    }
    setRecentSamples(std::move(samples));
}

QList<ManualEntry> MonitoringService::manualEntries() const
{
    QList<std::shared_ptr<DeviceRecord>> records;
    try {
        records = m_context.fetch<DeviceRecord>({[](const DeviceRecord& record) { return !record.sourceKey(); }, {}});
    } catch (const std::exception&) {
        return {};
    }
    QList<ManualEntry> entries;
    entries.reserve(records.size());
    for (const auto& record : std::as_const(records)) {
        ManualEntry entry;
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

void MonitoringService::ensureThisMacRegistered()
{
    const auto mac = m_readings.constFind(DeviceKey::macInternal);
    if (mac == m_readings.cend())
        return;
    // The flag first: once set it settles the matter without a store query.
    if (m_settings.hasCompletedSetup())
        return;
    qsizetype existing = 0;
    try {
        existing = m_context.fetchCount<DeviceRecord>(
            [](const DeviceRecord& record) { return record.sourceKey() == DeviceKey::macInternal; });
    } catch (const std::exception&) {
        existing = 0;
    }
    if (existing > 0)
        return;

    m_context.insert(std::make_shared<DeviceRecord>(mac->name, QStringLiteral("Apple"),
                                                    mac->model.value_or(QStringLiteral("Mac")),
                                                    DeviceCategory::computer, DeviceKey::macInternal, m_clock));
    m_settings.setHasCompletedSetup(true);
    try {
        m_context.save();
    } catch (const std::exception&) {
    }
}

MonitoringService::DeviceList MonitoringService::registeredDevices()
{
    try {
        return m_context.fetch<DeviceRecord>();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void MonitoringService::persist(const QList<DeviceReading>& fresh, Timestamp now, const DeviceList& devices)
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

    const double minimumGap = std::max(minimumStoreGapSeconds, refreshIntervalSeconds()) - storeGapSlackSeconds;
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

    const HistoryRepository history(m_context);
    history.insert(batch);

    if (secondsBetween(m_lastSeenWrite, now) > lastSeenSpacingSeconds) {
        m_lastSeenWrite = now;
        QHash<QString, const DeviceReading*> byKey;
        for (const auto& reading : fresh) {
            if (!byKey.contains(reading.deviceKey))
                byKey.insert(reading.deviceKey, &reading);
        }
        for (const auto& record : devices.value_or(QList<std::shared_ptr<DeviceRecord>>())) {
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
    history.save();
}

QFuture<void> MonitoringService::evaluateAlerts(Timestamp now, const DeviceList& devices)
{
    QList<StaleCandidate> stale;
    for (const auto& record : devices.value_or(QList<std::shared_ptr<DeviceRecord>>())) {
        const QString key = record->readingKey();
        if (record->sourceKey()) {
            if (!m_readings.contains(key) && record->lastSeenAt())
                stale.append(StaleCandidate{key, record->name(), *record->lastSeenAt()});
        } else if (record->manualUpdatedAt()) {
            stale.append(StaleCandidate{key, record->name(), *record->manualUpdatedAt()});
        }
    }

    AlertEngine::Readings current;
    for (auto it = m_readings.cbegin(); it != m_readings.cend(); ++it) {
        if (it->providerID != m_manualProvider->id())
            current.insert(it.key(), it.value());
    }

    auto triggers = std::make_shared<const QList<AlertTrigger>>(
        m_alertEngine.evaluate(current, stale, m_settings.alertRules(), now));
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    raiseAlerts(triggers, 0, done);
    return done->future();
}

void MonitoringService::raiseAlerts(const std::shared_ptr<const QList<AlertTrigger>>& triggers, qsizetype from,
                                    const std::shared_ptr<QPromise<void>>& done)
{
    for (qsizetype index = from; index < triggers->size(); ++index) {
        const AlertTrigger& trigger = triggers->at(index);
        m_context.insert(std::make_shared<AlertEventRecord>(trigger));
        Log::alerts().info(u"Alerta %{public}s · %{private}s", {storedForm(trigger.kind), trigger.deviceName});
        if (m_settings.notificationsEnabled()) {
            // Other ticks may run their steps while the desktop answers.
            whenFinished(m_notifications.post(trigger), this, [this, triggers, index, done](const QFuture<void>&) {
                raiseAlerts(triggers, index + 1, done);
            });
            return;
        }
    }
    if (!triggers->isEmpty()) {
        try {
            m_context.save();
        } catch (const std::exception&) {
        }
    }
    done->finish();
}

void MonitoringService::purgeIfNeeded(Timestamp now)
{
    // With the preference file unreadable the retention is the default, not
    // the user's: purging by it could delete history the user chose to keep.
    if (m_settings.preferencesUnreadable())
        return;
    if (secondsBetween(m_lastPurge, now) <= purgeSpacingSeconds)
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

// MARK: Hand-entered levels and queries

void MonitoringService::recordManualLevel(DeviceRecord& record, std::optional<double> level)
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
    try {
        m_context.save();
    } catch (const std::exception&) {
    }
    // The refresh runs after the caller is done, so the new level shows at once.
    QTimer::singleShot(0, this, [this] { refreshNow(); });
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
    QSet<QString> linked;
    for (const auto& record : registered) {
        if (record && record->sourceKey())
            linked.insert(*record->sourceKey());
    }
    QList<DeviceReading> result;
    for (const auto& reading : m_readings) {
        if (reading.providerID != m_manualProvider->id() && !linked.contains(reading.deviceKey))
            result.append(reading);
    }
    // The key first, so that devices of equal name keep one fixed order.
    std::sort(result.begin(), result.end(),
              [](const DeviceReading& a, const DeviceReading& b) { return a.deviceKey < b.deviceKey; });
    std::stable_sort(result.begin(), result.end(),
                     [](const DeviceReading& a, const DeviceReading& b) { return a.name < b.name; });
    return result;
}

// MARK: Observed state

void MonitoringService::setReadings(QHash<QString, DeviceReading> readings)
{
    if (readings == m_readings)
        return;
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

void MonitoringService::setRecentSamples(QList<PowerSample> samples)
{
    if (samples == m_recentSamples)
        return;
    m_recentSamples = std::move(samples);
    emit recentSamplesChanged();
}

void MonitoringService::setLastUpdate(std::optional<Timestamp> lastUpdate)
{
    if (lastUpdate == m_lastUpdate)
        return;
    m_lastUpdate = lastUpdate;
    emit lastUpdateChanged();
}
