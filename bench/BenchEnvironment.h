#pragma once

// What screen benchmarks share: the environment the application hands its
// windows, over an in-memory store with a six-port charger and eight live
// USB devices, six of them on the charger's ports.

#include "BenchApplication.h"
#include "Core/AppSettings.h"
#include "Core/MonitoringService.h"
#include "Core/Timer.h"
#include "Core/TimerFactory.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Features/Common/ViewEnvironment.h"
#include "Infrastructure/Providers/ManualDeviceProvider.h"
#include "Infrastructure/System/LaunchAtLoginService.h"
#include "Infrastructure/System/NotificationService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PreferenceStore.h"
#include "Platform/XdgAutostartEntry.h"

#include <QTemporaryDir>

#include <atomic>

namespace bench {

class SilentCenter final : public NotificationCenter {
public:
    void requestAuthorization(PermissionAnswer done) override { done(false, std::nullopt); }
    void authorizationStatus(StatusAnswer done) override { done(NotificationAuthorization::denied); }
    void add(const NotificationRequest&, AddAnswer) override {}
};

// Timers that never fire, so a started monitor ticks only when told.
class InertTimers final : public TimerFactory {
    class InertTimer final : public Timer {
    public:
        void start(std::chrono::milliseconds delay) override { m_interval = delay, m_active = true; }
        void stop() override { m_active = false; }
        bool isActive() const override { return m_active; }
        std::chrono::milliseconds interval() const override { return m_interval; }

    private:
        std::chrono::milliseconds m_interval{0};
        bool m_active = false;
    };

public:
    std::unique_ptr<Timer> makeTimer(const QString&, Precision, std::function<void()>) override
    {
        return std::make_unique<InertTimer>();
    }
};

// Eight USB devices, each charging at its own power, which moves by a
// tenth of a watt from one reading to the next, as real meters do.
class DeviceSource final : public MeasurementProvider {
public:
    QString id() const override { return QStringLiteral("usb.devices"); }
    QString displayName() const override { return QStringLiteral("USB"); }
    ProviderKind kind() const override { return ProviderKind::usb; }
    double minimumInterval() const override { return 0; }
    QString capabilities() const override { return {}; }
    ProviderAvailability availability() override { return ProviderAvailability::available(); }
    QList<DeviceReading> readings() override
    {
        QList<DeviceReading> result;
        const double wobble = (m_pass++ % 2) * 0.1;
        for (int i = 0; i < 8; ++i) {
            DeviceReading reading;
            reading.providerID = id();
            // Stamped as real providers stamp theirs: a reading without a
            // time would be a sample of 1970, outside the hour it is charted in.
            reading.timestamp = Clock::system().now();
            reading.deviceKey = QStringLiteral("usb.%1").arg(i);
            reading.name = QStringLiteral("Dispositivo %1").arg(i);
            reading.chargingState = ChargingState::charging;
            reading.inputPower = SourcedValue::make(4.5 + 3 * i + wobble, DataSource::measured, QStringLiteral("USB"));
            reading.batteryLevel = SourcedValue::make(10 + 11 * i, DataSource::measured, QStringLiteral("USB"));
            result.append(reading);
        }
        return result;
    }

private:
    std::atomic<int> m_pass = 0;
};

class BenchEnvironment : public ViewEnvironment {
public:
    // An empty store, monitored through `providers`.
    explicit BenchEnvironment(MonitoringService::Providers providers)
        : BenchEnvironment(std::move(providers), StoreContainer::openInMemory())
    {}

    // A given store, e.g. a file, monitored through `providers`.
    BenchEnvironment(MonitoringService::Providers providers, std::unique_ptr<StoreContainer> store)
        : prefs(dir.filePath(QStringLiteral("prefs.plist"))),
          appSettings(prefs),
          container(std::move(store)),
          notificationService(std::make_unique<SilentCenter>()),
          loginService(std::make_unique<XdgAutostartEntry>(dir.filePath(QStringLiteral("config")),
                                                           QStringLiteral("/usr/bin/ohmcrest"))),
          service(container->mainContext(), appSettings, notificationService, std::move(providers),
                  std::make_shared<ManualDeviceProvider>(), Clock::system(), timers)
    {}

    // Eight live USB devices, six of them on a six-port charger's ports.
    BenchEnvironment() : BenchEnvironment(MonitoringService::Providers{std::make_shared<DeviceSource>()})
    {
        StoreContext& context = container->mainContext();
        QList<std::shared_ptr<DeviceRecord>> devices;
        for (int i = 0; i < 8; ++i) {
            auto device = std::make_shared<DeviceRecord>(QStringLiteral("Dispositivo %1").arg(i), QString(), QString(),
                                                         DeviceCategory::smartphone, QStringLiteral("usb.%1").arg(i));
            context.insert(device);
            devices.append(device);
        }
        auto charger = std::make_shared<ChargerRecord>(QStringLiteral("Escritorio"),
                                                       ChargerProfile::ankerPrimeA2683().id);
        context.insert(charger);
        charger->syncPorts(*charger->profile(), context);
        const auto ports = charger->ports();
        for (int i = 0; i < ports.size(); ++i)
            ports[i]->setDeviceID(devices[i]->id());
        context.save();
        tick();
    }

    // Stores the last hour of samples of `deviceCount` devices, one every
    // three seconds each, and starts the monitor, which loads them as its
    // live window.
    void startWithAnHourOfSamples(int deviceCount)
    {
        StoreContext& context = container->mainContext();
        const Timestamp now = Clock::system().now();
        for (int device = 0; device < deviceCount; ++device) {
            for (int second = 3600; second > 0; second -= 3) {
                PowerSample sample;
                sample.timestamp = now - std::chrono::seconds(second);
                sample.deviceKey = QStringLiteral("usb.%1").arg(device);
                sample.deviceName = QStringLiteral("Dispositivo %1").arg(device);
                sample.inputPower = 5 + device + (second % 60) / 10.0;
                sample.inputPowerSource = DataSource::measured;
                sample.batteryLevel = 50;
                sample.batteryLevelSource = DataSource::measured;
                sample.chargingState = ChargingState::charging;
                context.insert(std::make_shared<SampleRecord>(sample));
            }
        }
        context.save();
        service.start();
        tick();
    }

    void tick()
    {
        const auto done = service.tick();
        while (!done.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    AppSettings& settings() const override { return const_cast<AppSettings&>(appSettings); }
    MonitoringService& monitor() const override { return const_cast<MonitoringService&>(service); }
    StoreContext& mainContext() const override { return container->mainContext(); }
    NotificationService& notifications() const override
    {
        return const_cast<NotificationService&>(notificationService);
    }
    LaunchAtLoginService& launchAtLogin() const override { return const_cast<LaunchAtLoginService&>(loginService); }
    const std::optional<QString>& storeError() const override { return error; }

    QTemporaryDir dir;
    InertTimers timers;
    PreferenceStore prefs;
    AppSettings appSettings;
    std::unique_ptr<StoreContainer> container;
    NotificationService notificationService;
    LaunchAtLoginService loginService;
    MonitoringService service;
    std::optional<QString> error;
};

}  // namespace bench
