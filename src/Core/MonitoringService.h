#pragma once

#include "Core/ProviderPolling.h"
#include "Core/TimerFactory.h"
#include "Domain/Models/Clock.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/MeasurementProvider.h"
#include "Domain/Models/PowerSample.h"
#include "Domain/Models/ProviderStatus.h"
#include "Domain/Models/Timestamp.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPromise>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>

class AlertDispatcher;
class AppSettings;
class DeviceRecord;
class HistoryRetention;
class ManualDeviceProvider;
class MonitoringScheduler;
class NotificationService;
class PowerSupplyEvents;
class SampleRecorder;
class StoreContext;
class ThisComputerRegistration;
struct ManualEntry;

// The monitor the screens observe: the merged live readings, one status per
// provider, the last hour of samples and the time of the last merge. Each
// tick asks the due providers (ProviderPolling), merges their results and
// hands over to the duties: registering this computer, recording samples
// (SampleRecorder), raising alerts (AlertDispatcher) and purging old history
// (HistoryRetention); MonitoringScheduler decides when ticks run. Every
// member lives on the main thread; only the providers' own calls run on
// worker threads, and their results come back to the main thread before
// anything is changed.
//
// Whole-value assignments of the observed state signal only when the value
// changed; in-place changes (a status field, appended samples) always signal.
class MonitoringService : public QObject {
    Q_OBJECT

public:
    using Providers = QList<std::shared_ptr<MeasurementProvider>>;

    // Polls `providers` in order and then `manualProvider` (a new one when
    // none is given). Starts nothing. `context`, `settings`, `notifications`,
    // `clock` and `timers` must outlive the service.
    MonitoringService(StoreContext& context, AppSettings& settings, NotificationService& notifications,
                      Providers providers, std::shared_ptr<ManualDeviceProvider> manualProvider,
                      const Clock& clock = Clock::system(), TimerFactory& timers = TimerFactory::system(),
                      QObject* parent = nullptr);
    ~MonitoringService() override;

    const QHash<QString, DeviceReading>& readings() const { return m_readings; }
    const QList<ProviderStatus>& providerStatuses() const { return m_providerStatuses; }
    const QList<PowerSample>& recentSamples() const;
    // Why the stored last hour could not be read, worded for the user;
    // absent once it was. Read again at every tick until it is.
    const std::optional<QString>& recentSamplesFailure() const;
    std::optional<Timestamp> lastUpdate() const { return m_lastUpdate; }
    bool isRunning() const { return m_isRunning; }
    // Why the history is not being saved, worded for the user; absent while
    // the recorder's saves succeed.
    const std::optional<QString>& recordingFailure() const;

    // Every provider in polling order, the manual provider last.
    const Providers& providers() const;

    // The event source the power-source observer listens to; the system's
    // power supplies when none is given. Takes effect at start().
    void setPowerSupplyEvents(std::shared_ptr<PowerSupplyEvents> events);
    // Whether the store outlives this session (true unless told): only then
    // does registering this computer set "hasCompletedSetup".
    void setStorePersists(bool persists);

    // Marks the service running, loads the last hour of samples, starts the
    // polling loop and the power-source observer. A second call does nothing.
    void start();
    // One polling pass; the future finishes on the main thread once the
    // results are merged, the samples and alerts are done and the purge is
    // done or under way (a long one goes on in steps between ticks). Each
    // pass ends by letting the screens retry the reads the store refused,
    // so a failure is read again at this pace and no faster.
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
    // after this call returns. Returns the reason when the store refused
    // it; the record then keeps its stored values.
    std::optional<QString> recordManualLevel(DeviceRecord& record, std::optional<double> level);
    // Forgets the last hour of samples; for when the stored history has just
    // been wiped. Later ticks fill the window again.
    void clearRecentSamples();

signals:
    void readingsChanged();
    void providerStatusesChanged();
    void recentSamplesChanged();
    void lastUpdateChanged();
    void isRunningChanged();
    void recordingFailureChanged();

private:
    // Results in, fresh device keys out.
    QSet<QString> applyResults(Timestamp now, const QList<ProviderPolling::Result>& results);
    void handOver(Timestamp now, const QSet<QString>& freshKeys, const std::shared_ptr<QPromise<void>>& done);
    // The hand-entered devices; absent when the store could not be read.
    std::optional<QList<ManualEntry>> manualEntries() const;
    // Every registered device; absent when the store could not be read.
    std::optional<QList<std::shared_ptr<DeviceRecord>>> registeredDevices();

    void setReadings(QHash<QString, DeviceReading> readings);
    void setProviderStatuses(QList<ProviderStatus> statuses);
    void setLastUpdate(std::optional<Timestamp> lastUpdate);

    StoreContext& m_context;
    AppSettings& m_settings;
    const Clock& m_clock;
    std::shared_ptr<ManualDeviceProvider> m_manualProvider;

    QHash<QString, DeviceReading> m_readings;
    QList<ProviderStatus> m_providerStatuses;
    std::optional<Timestamp> m_lastUpdate;
    bool m_isRunning = false;

    std::unique_ptr<ThisComputerRegistration> m_registration;
    std::unique_ptr<SampleRecorder> m_recorder;
    std::unique_ptr<AlertDispatcher> m_alerts;
    std::unique_ptr<HistoryRetention> m_retention;
    std::unique_ptr<MonitoringScheduler> m_scheduler;
    // Declared last so it is destroyed first: it waits for the provider
    // runs still under way, whose results are then dropped. A provider that
    // never returns therefore holds up the service's destruction.
    std::unique_ptr<ProviderPolling> m_polling;
};
