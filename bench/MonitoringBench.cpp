#include "App/DefaultProviders.h"
#include "BenchApplication.h"
#include "Core/AppSettings.h"
#include "Core/MonitoringService.h"
#include "Data/StoreContainer.h"
#include "Infrastructure/Providers/ManualDeviceProvider.h"
#include "Infrastructure/System/NotificationService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PreferenceStore.h"
#include "Support/ManualClock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <ctime>

namespace {

// The benchmark binary has no application object; ticks need an event loop.
QCoreApplication& application() { return benchApplication(); }

// No desktop in a benchmark run: every answer is "denied", nothing is posted.
class SilentCenter final : public NotificationCenter {
public:
    void requestAuthorization(PermissionAnswer) override {}
    void authorizationStatus(StatusAnswer) override {}
    void add(const NotificationRequest&, AddAnswer) override {}
};

double processCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// One whole tick on the laptop fixture (battery and USB-C adapter in sysfs)
// with every provider due: the providers' reads on their worker threads, the
// merge, a stored sample, the last-seen pass, the alert evaluation. The clock
// moves 61 s per tick so that even the 60 s provider runs every time. The
// counter is the CPU time of the whole process, worker threads included.
void BM_Tick(benchmark::State& state)
{
    application();
    QTemporaryDir dir;
    PreferenceStore prefs(dir.filePath(QStringLiteral("prefs.plist")));
    AppSettings settings(prefs);
    const auto container = StoreContainer::openInMemory();
    NotificationService notifications(std::make_unique<SilentCenter>());
    ManualClock clock;
    MonitoringService service(container->mainContext(), settings, notifications,
                              defaultProviders(QStringLiteral(OHM_FIXTURES_DIR "/sysfs/laptop-usbc")),
                              std::make_shared<ManualDeviceProvider>(), clock);

    const auto runTick = [&] {
        clock.advance(61);
        const auto done = service.tick();
        while (!done.isFinished())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    };
    runTick();  // registers this computer and purges once, outside the measurement

    const double cpuBefore = processCpuSeconds();
    for (auto _ : state)
        runTick();
    const double cpuSeconds = processCpuSeconds() - cpuBefore;

    state.SetItemsProcessed(state.iterations());
    state.counters["process_cpu_ms_per_tick"] = benchmark::Counter(cpuSeconds * 1000.0,
                                                                   benchmark::Counter::kAvgIterations);
    state.counters["readings"] = static_cast<double>(service.readings().size());
}
BENCHMARK(BM_Tick)->UseRealTime()->Unit(benchmark::kMicrosecond);

}  // namespace
namespace {

// The providers' own share of a tick: the same reads, one after another on
// this thread, without the service around them.
void BM_ProviderReads(benchmark::State& state)
{
    auto providers = defaultProviders(QStringLiteral(OHM_FIXTURES_DIR "/sysfs/laptop-usbc"));
    providers.append(std::make_shared<ManualDeviceProvider>());
    const double cpuBefore = processCpuSeconds();
    for (auto _ : state) {
        for (const auto& provider : providers) {
            if (provider->availability().isAvailable())
                benchmark::DoNotOptimize(provider->readings());
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["process_cpu_ms_per_tick"] = benchmark::Counter((processCpuSeconds() - cpuBefore) * 1000.0,
                                                                   benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ProviderReads)->Unit(benchmark::kMicrosecond);

}  // namespace
