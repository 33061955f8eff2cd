// The alerts screen with a full log: the cost of opening the section (the
// events fetched, 200 rows built, laid out and painted) as the user sees it.

#include "BenchApplication.h"
#include "Core/AppSettings.h"
#include "Core/MonitoringService.h"
#include "Data/AlertEventRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertsView.h"
#include "Features/Shell/ViewEnvironment.h"
#include "Infrastructure/Providers/ManualDeviceProvider.h"
#include "Infrastructure/System/NotificationService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

namespace {

class SilentCenter final : public NotificationCenter {
public:
    void requestAuthorization(PermissionAnswer done) override { done(true, std::nullopt); }
    void authorizationStatus(StatusAnswer done) override { done(NotificationAuthorization::authorized); }
    void add(const NotificationRequest&, AddAnswer) override {}
};

// An in-memory store holding `events` alerts, every kind in turn, a third of them read.
class AlertsEnvironment final : public ViewEnvironment {
public:
    explicit AlertsEnvironment(int events)
        : prefs(dir.filePath(QStringLiteral("prefs.plist"))),
          appSettings(prefs),
          container(StoreContainer::openInMemory()),
          notifications(std::make_unique<SilentCenter>()),
          service(container->mainContext(), appSettings, notifications, MonitoringService::Providers{},
                  std::make_shared<ManualDeviceProvider>())
    {
        StoreContext& context = container->mainContext();
        const auto kinds = allCases<AlertKind>();
        for (int i = 0; i < events; ++i) {
            auto event = std::make_shared<AlertEventRecord>(AlertTrigger{
                kinds[static_cast<std::size_t>(i) % kinds.size()], QStringLiteral("usb.%1").arg(i % 8),
                QStringLiteral("Dispositivo %1").arg(i % 8),
                QStringLiteral("Dispositivo %1: potencia de %2 W por encima del umbral").arg(i % 8).arg(90 + i % 40),
                timestampFromMSecs(1'797'440'700'000 + i * 60'000LL)});
            event->setIsRead(i % 3 == 0);
            context.insert(event);
        }
        context.save();
    }

    AppSettings& settings() const override { return const_cast<AppSettings&>(appSettings); }
    MonitoringService& monitor() const override { return const_cast<MonitoringService&>(service); }
    StoreContext& mainContext() const override { return container->mainContext(); }
    const std::optional<QString>& storeError() const override { return error; }
    NotificationService* notificationService() const override
    {
        return const_cast<NotificationService*>(&notifications);
    }

    QTemporaryDir dir;
    PreferenceStore prefs;
    AppSettings appSettings;
    std::unique_ptr<StoreContainer> container;
    NotificationService notifications;
    MonitoringService service;
    std::optional<QString> error;
};

void BM_AlertsScreen(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    AlertsEnvironment env(static_cast<int>(state.range(0)));
    QImage frame(QSize(1100, 800), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        AlertsView view(env);
        view.resize(frame.size());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QPainter painter(&frame);
        view.render(&painter);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
BENCHMARK(BM_AlertsScreen)->Arg(250)->Unit(benchmark::kMillisecond);

}  // namespace
