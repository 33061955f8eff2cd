// What the dashboard costs at every monitoring tick: the new readings and
// live samples arrive, the parts they change are worked out again, the power
// chart of the last hour refreshed, and what changed painted offscreen as
// the window system would ask for it.

#include "BenchEnvironment.h"
#include "DesignSystem/OC.h"
#include "Features/Dashboard/DashboardView.h"

#include <benchmark/benchmark.h>

namespace {

void BM_DashboardTick(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    bench::BenchEnvironment env;
    env.startWithAnHourOfSamples(10);
    DashboardView view(env);
    view.resize(1168, 900);
    view.show();
    for (auto _ : state) {
        env.tick();
        // The page follows the tick once control is back in the loop.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::UpdateRequest);
    }
    state.counters["liveSamples"] = static_cast<double>(env.monitor().recentSamples().size());
}
// Every tick grows the live window by eight samples: a fixed count keeps
// runs comparable.
BENCHMARK(BM_DashboardTick)->Unit(benchmark::kMillisecond)->Iterations(100);

}  // namespace
