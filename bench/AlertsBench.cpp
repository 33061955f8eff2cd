// The alerts screen with a full log: the cost of opening the section (the
// events fetched, 200 rows built, laid out and painted) as the user sees it.

#include "BenchEnvironment.h"
#include "Core/MonitoringService.h"
#include "Data/AlertEventRecord.h"
#include "Data/StoreContext.h"
#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertsView.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QPainter>

namespace {

// An empty store but for `events` alerts, every kind in turn, a third of them read.
struct AlertsEnvironment : bench::BenchEnvironment {
    explicit AlertsEnvironment(int events) : bench::BenchEnvironment(MonitoringService::Providers{})
    {
        StoreContext& context = mainContext();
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
