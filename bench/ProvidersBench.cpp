#include "Infrastructure/Providers/MacBatteryProvider.h"
#include "Platform/SysfsPowerSources.h"

#include <benchmark/benchmark.h>

// One run of the Mac battery provider over the charge-unit laptop tree:
// one power-source snapshot (battery table included), three controller
// reads, parsing.
// Budget: 300 µs per call.
static void BM_MacBatteryReadings(benchmark::State& state)
{
    const QString root = QStringLiteral(OHM_FIXTURES_DIR "/sysfs/laptop-charge");
    MacBatteryProvider provider(QStringLiteral("Portátil"), std::make_shared<SysfsPowerSources>(root));
    for (auto _ : state) {
        auto readings = provider.readings();
        benchmark::DoNotOptimize(readings);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MacBatteryReadings)->Unit(benchmark::kMicrosecond);
