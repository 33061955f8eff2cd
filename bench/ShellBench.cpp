// The shell's two costs a user can feel: rebuilding the tray panel from the
// monitor's state, and switching the main window's section (old screen
// destroyed, new one created, laid out and painted). Both run offscreen.

#include "BenchApplication.h"
#include "Core/AppSettings.h"
#include "Core/MonitoringService.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "DesignSystem/OC.h"
#include "Features/MenuBar/MenuBarView.h"
#include "Features/Shell/RootView.h"
#include "Features/Shell/ViewEnvironment.h"
#include "Infrastructure/Providers/ManualDeviceProvider.h"
#include "Infrastructure/System/LaunchAtLoginService.h"
#include "Infrastructure/System/NotificationService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PreferenceStore.h"
#include "Platform/XdgAutostartEntry.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

// Answers both authorization questions with a refusal before returning, so nothing waits on a
// desktop's notification server. add() drops its callback uncalled, so code run by these
// benchmarks must not wait for that answer.
class SilentCenter final : public NotificationCenter {
public:
    void requestAuthorization(PermissionAnswer done) override { done(false, std::nullopt); }
    void authorizationStatus(StatusAnswer done) override { done(NotificationAuthorization::denied); }
    void add(const NotificationRequest&, AddAnswer) override {}
};

// Eight USB devices, each charging at its own power.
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
        for (int i = 0; i < 8; ++i) {
            DeviceReading reading;
            reading.providerID = id();
            // Has to equal the key given to the DeviceRecord of the same index in
            // BenchEnvironment, so that reading and record name the same device.
            reading.deviceKey = QStringLiteral("usb.%1").arg(i);
            reading.name = QStringLiteral("Dispositivo %1").arg(i);
            reading.chargingState = ChargingState::charging;
            // Runs from 4.5 for device 0 to 25.5 for device 7, so no two devices share a power;
            // the battery level below goes from 10 to 87.
            reading.inputPower = SourcedValue::make(4.5 + 3 * i, DataSource::measured, QStringLiteral("USB"));
            reading.batteryLevel = SourcedValue::make(10 + 11 * i, DataSource::measured, QStringLiteral("USB"));
            result.append(reading);
        }
        return result;
    }
};

// The environment the application hands its windows, over an in-memory
// store with a six-port charger and eight devices, six of them on its ports.
class BenchEnvironment final : public ViewEnvironment {
public:
    BenchEnvironment()
        : prefs(dir.filePath(QStringLiteral("prefs.plist"))),
          appSettings(prefs),
          container(StoreContainer::openInMemory()),
          notificationService(std::make_unique<SilentCenter>()),
          loginService(std::make_unique<XdgAutostartEntry>(dir.filePath(QStringLiteral("config")),
                                                           QStringLiteral("/usr/bin/ohmcrest"))),
          service(container->mainContext(), appSettings, notificationService,
                  MonitoringService::Providers{std::make_shared<DeviceSource>()},
                  std::make_shared<ManualDeviceProvider>())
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
        // The id passed above must resolve to a profile, since the result is dereferenced here.
        // Ports are read only after this call, so the list below is the synced one.
        charger->syncPorts(*charger->profile(), context);
        const auto ports = charger->ports();
        // Port i gets device i: with six ports, devices 0 to 5 are assigned and 6 and 7 have no
        // port. The profile may have at most eight ports, one for each entry in devices.
        for (int i = 0; i < ports.size(); ++i)
            ports[i]->setDeviceID(devices[i]->id());
        context.save();
        // One tick runs to its end here, outside the timed loops, so the views start from a
        // monitor that has already ticked. Events are processed meanwhile so that work posted to
        // this thread can go on.
        const auto done = service.tick();
        while (!done.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }

    // The accessors are const but hand out mutable references, and members held by value are const
    // inside them. The casts are well defined because the benchmarks create the environment as a
    // non-const object; mainContext() needs none, as a unique_ptr does not pass constness on.
    AppSettings& settings() const override { return const_cast<AppSettings&>(appSettings); }
    MonitoringService& monitor() const override { return const_cast<MonitoringService&>(service); }
    StoreContext& mainContext() const override { return container->mainContext(); }
    NotificationService& notifications() const override
    {
        return const_cast<NotificationService&>(notificationService);
    }
    LaunchAtLoginService& launchAtLogin() const override { return const_cast<LaunchAtLoginService&>(loginService); }
    const std::optional<QString>& storeError() const override { return error; }

    // Members are built in this order and destroyed in reverse. The folder comes first because
    // prefs and loginService take paths in it; service comes after the container, settings and
    // notifications it is given.
    QTemporaryDir dir;
    PreferenceStore prefs;
    AppSettings appSettings;
    std::unique_ptr<StoreContainer> container;
    NotificationService notificationService;
    LaunchAtLoginService loginService;
    MonitoringService service;
    std::optional<QString> error;
};

void BM_PanelRebuild(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    BenchEnvironment env;
    MenuBarView panel(env);
    panel.popUp(QRect(0, 0, 24, 24));
    for (auto _ : state) {
        panel.rebuild(MenuBarView::Rebuild::everything);
        panel.adjustSize();
        // The widgets of the old content go when control returns to the loop.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    state.counters["devices"] = static_cast<double>(panel.content().devices.size());
    // A fixed 6, not a count: it has to follow the charger profile chosen in BenchEnvironment.
    state.counters["ports"] = panel.content().charger ? 6 : 0;
}
BENCHMARK(BM_PanelRebuild)->Unit(benchmark::kMicrosecond);

void BM_SectionSwitch(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    BenchEnvironment env;
    RootView root(env);
    root.resize(1240, 800);
    root.show();
    QImage frame(root.size(), QImage::Format_ARGB32_Premultiplied);
    const auto sections = allCases<SidebarItem>();
    // Starting at 1 and wrapping makes successive iterations pick different sections as long as
    // there is more than one: with three, the order is 1, 2, 0, 1.
    std::size_t next = 1;
    for (auto _ : state) {
        env.setSelection(sections[next]);
        next = (next + 1) % sections.size();
        // Iterations do not return to Qt's event loop, so deferred deletions and layout requests
        // are delivered by hand. Deletions go first, so that old widgets are gone before the
        // layout and the painting.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter painter(&frame);
        root.render(&painter);
    }
}
BENCHMARK(BM_SectionSwitch)->Unit(benchmark::kMillisecond);

}  // namespace
