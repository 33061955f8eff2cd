#pragma once

#include "Domain/Models/Clock.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/MeasurementProvider.h"
#include "Domain/Models/PowerSample.h"
#include "Domain/Models/ProviderStatus.h"
#include "Domain/Models/Timestamp.h"
#include "Domain/Services/AlertEngine.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>

class AppSettings;
class DeviceRecord;
class ManualDeviceProvider;
class NotificationService;
class PowerSourceObserver;
class PowerSupplyEvents;
class StoreContext;
class QTimer;
struct ManualEntry;

// The monitoring core: polls the measurement providers on the refresh
// cadence, keeps each provider's last good result, merges them into the live
// readings, keeps one status per provider and, after every merge, records
// samples, raises alerts, registers this computer once and purges old
// history. Every member lives on the main thread; only the providers' own
// calls run on worker threads, and their results come back to the main
// thread before anything is changed.
//
// Whole-value assignments of the observed state signal only when the value
// changed; in-place changes (a status field, appended samples) always signal.
class MonitoringService : public QObject {
    Q_OBJECT

public:
    using Providers = QList<std::shared_ptr<MeasurementProvider>>;

    // `providers` absent: defaultProviders(). The manual provider is always
    // appended last. Starts nothing. `context`, `settings`, `notifications`
    // and `clock` must outlive the service.
    MonitoringService(StoreContext& context, AppSettings& settings, NotificationService& notifications,
                      std::optional<Providers> providers, std::shared_ptr<ManualDeviceProvider> manualProvider,
                      const Clock& clock = Clock::system(), QObject* parent = nullptr);
    ~MonitoringService() override;

    // This computer's battery, Apple USB devices, Bluetooth accessories and
    // external meters, in that order, reading the hardware under `sysfsRoot`
    // (absent: $OHMCREST_SYSFS_ROOT, else /sys). This computer's reading is
    // named after the computer, "Este Mac" when it has no name.
    static Providers defaultProviders(const std::optional<QString>& sysfsRoot = std::nullopt);

    const QHash<QString, DeviceReading>& readings() const { return m_readings; }
    const QList<ProviderStatus>& providerStatuses() const { return m_providerStatuses; }
    const QList<PowerSample>& recentSamples() const { return m_recentSamples; }
    std::optional<Timestamp> lastUpdate() const { return m_lastUpdate; }
    bool isRunning() const { return m_isRunning; }

    // Every provider in polling order, the manual provider last.
    const Providers& providers() const { return m_providers; }

    // The event source the power-source observer listens to; the system's
    // power supplies when none is given. Takes effect at start().
    void setPowerSupplyEvents(std::shared_ptr<PowerSupplyEvents> events);

    // Marks the service running, loads the last hour of samples, starts the
    // polling loop and the power-source observer. A second call does nothing.
    void start();
    // One polling pass; the future finishes on the main thread once the
    // results are merged and the samples, alerts and purge are done.
    QFuture<void> tick();
    // Forgets the hand-entered devices' last result, then ticks.
    QFuture<void> refreshNow();

    // The live reading of this computer ("mac.internal"), if any.
    std::optional<DeviceReading> macReading() const;
    // The live reading of a registered device, found through its reading key.
    std::optional<DeviceReading> reading(const DeviceRecord& record) const;
    // Live readings of detected devices no given record is linked to, the
    // hand-entered ones excepted, sorted by name.
    QList<DeviceReading> unregisteredDetections(const QList<std::shared_ptr<DeviceRecord>>& registered) const;
    // Stores a battery level typed in by hand (absent clears it) with its
    // entry time, records it as a sample, and starts a refresh that runs
    // after this call returns.
    void recordManualLevel(DeviceRecord& record, std::optional<double> level);

signals:
    void readingsChanged();
    void providerStatusesChanged();
    void recentSamplesChanged();
    void lastUpdateChanged();
    void isRunningChanged();

private:
    struct CacheEntry {
        Timestamp date;
        QList<DeviceReading> readings;
    };
    struct ProviderResult;
    struct InFlight;
    struct TickRun;

    // Polling loop and extra ticks.
    void scheduleNextPass(double seconds);
    void runLoopPass();
    void powerSourcesChanged();
    double refreshIntervalSeconds() const;

    // One tick.
    static ProviderResult runProvider(MeasurementProvider& provider);
    Providers dueProviders(Timestamp now) const;
    void providersFinished(const std::shared_ptr<TickRun>& run);
    void applyResult(TickRun& run, const ProviderResult& result);
    void mergeAndHandOver(const std::shared_ptr<TickRun>& run);

    // Duties after the merge.
    void loadRecentFromStore();
    QList<ManualEntry> manualEntries() const;
    void ensureThisMacRegistered();
    // Every registered device; absent when the store could not be read.
    using DeviceList = std::optional<QList<std::shared_ptr<DeviceRecord>>>;
    DeviceList registeredDevices();
    void persist(const QList<DeviceReading>& fresh, Timestamp now, const DeviceList& devices);
    QFuture<void> evaluateAlerts(Timestamp now, const DeviceList& devices);
    // Stores, logs and posts the triggers from `from` on, one post at a time.
    void raiseAlerts(const std::shared_ptr<const QList<AlertTrigger>>& triggers, qsizetype from,
                     const std::shared_ptr<QPromise<void>>& done);
    void purgeIfNeeded(Timestamp now);

    void setReadings(QHash<QString, DeviceReading> readings);
    void setProviderStatuses(QList<ProviderStatus> statuses);
    void setRecentSamples(QList<PowerSample> samples);
    void setLastUpdate(std::optional<Timestamp> lastUpdate);

    StoreContext& m_context;
    AppSettings& m_settings;
    NotificationService& m_notifications;
    const Clock& m_clock;
    std::shared_ptr<ManualDeviceProvider> m_manualProvider;
    Providers m_providers;

    QHash<QString, DeviceReading> m_readings;
    QList<ProviderStatus> m_providerStatuses;
    QList<PowerSample> m_recentSamples;
    std::optional<Timestamp> m_lastUpdate;
    bool m_isRunning = false;

    QHash<QString, CacheEntry> m_providerCache;  // provider id → last good run
    std::shared_ptr<InFlight> m_inFlight;        // shared with the runs under way
    QTimer* m_loop = nullptr;                    // the polling loop's sleep
    quint64 m_loopPass = 0;                      // the loop's current pass
    std::shared_ptr<PowerSupplyEvents> m_powerEvents;
    std::unique_ptr<PowerSourceObserver> m_powerObserver;
    AlertEngine m_alertEngine;
    Timestamp m_lastPurge = distantPast;
    Timestamp m_lastSeenWrite = distantPast;
    QHash<QString, Timestamp> m_lastPersisted;  // device key → tick that last stored its sample

    // Declared last so it is destroyed first: its destructor waits for runs
    // still under way, which hold their providers themselves.
    QThreadPool m_pool;
};
