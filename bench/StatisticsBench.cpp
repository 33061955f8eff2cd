// The statistics screen's read of 90 days on the full-size history store
// (LargeHistoryStore.h): both periods read at once on the loader's worker,
// then the summaries of both, the energy per day and per device. Reported
// beside the same read with nothing worked up and beside the bare SQLite read
// (BareFetch.h), both taken in the same run.

#include "BareFetch.h"
#include "BenchApplication.h"
#include "LargeHistoryStore.h"

#include "Data/BackgroundSampleLoader.h"
#include "Features/Statistics/StatisticsFigures.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>

#include <any>
#include <chrono>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

using namespace LargeHistoryStore;

// Runs one load to its answer and gives what `compute` returned.
std::any loadOnce(BackgroundSampleLoader& loader, const TimeRange& range, BackgroundSampleLoader::Compute compute)
{
    std::any answer;
    QEventLoop loop;
    const auto done = QObject::connect(&loader, &BackgroundSampleLoader::loaded, &loop,
                                       [&](quint64, const std::any& result) {
                                           answer = result;
                                           loop.quit();
                                       });
    const auto failed = QObject::connect(&loader, &BackgroundSampleLoader::failed, &loop,
                                         [&](quint64, const QString&) { loop.quit(); });
    // As the screen asks for them.
    loader.load({range, std::nullopt, SampleOrder::byDevice, SampleValues::figures}, std::move(compute));
    loop.exec();
    QObject::disconnect(done);
    QObject::disconnect(failed);
    if (!answer.has_value())
        throw std::runtime_error("the load failed");
    return answer;
}

// Besides its own time, reports fetchRatio: its time over the time of the
// same read alone, each the fastest of passes taken in turns, so that a
// change in the machine's load does not show as a ratio; and the rows it
// reads, their rate and its ratio to the bare read's (addLoadRowCounters).
void BM_StatisticsLoad(benchmark::State& state)
{
    using SteadyClock = std::chrono::steady_clock;
    benchApplication();
    auto& store = benchStore();
    BackgroundSampleLoader loader(store.container->mainContext());
    // Now is the end of the stored 90 days: the current period holds all of
    // them, the period before it none.
    const Timestamp now = timestampFromMSecs(start + days * dayMs);
    const StatisticsWindow window = StatisticsLoad::window(now, StatisticsPeriod::quarter);
    const QTimeZone zone("Europe/Madrid");
    constexpr qint64 rows = days * samplesPerDevicePerDay * deviceCount;

    // The figures with the number of rows they were worked up from.
    using Counted = std::pair<StatisticsFigures, qsizetype>;
    const auto statistics = [&] {
        const auto [figures, read] = std::any_cast<Counted>(
            loadOnce(loader, window.whole(), [window, zone](QList<PowerSample>&& samples) -> std::any {
                const qsizetype read = samples.size();
                return Counted(StatisticsLoad::compute(std::move(samples), window, 120, zone), read);
            }));
        if (read != rows)
            throw std::runtime_error("unexpected sample count");
        if (!figures.hasData || figures.distribution.size() != 7 || figures.daily.size() < days)
            throw std::runtime_error("unexpected figures");
        benchmark::DoNotOptimize(figures.current.energy);
    };
    const auto fetchAlone = [&] {
        const auto read = std::any_cast<qsizetype>(
            loadOnce(loader, window.whole(), [](QList<PowerSample>&& samples) -> std::any { return samples.size(); }));
        if (read != rows)
            throw std::runtime_error("unexpected sample count");
    };

    for (auto _ : state)
        statistics();
    state.SetItemsProcessed(state.iterations() * rows);

    const auto seconds = [](const auto& work) {
        const auto started = SteadyClock::now();
        work();
        return std::chrono::duration<double>(SteadyClock::now() - started).count();
    };
    BareFetch bare(store.path);
    qint64 bareRows = 0;
    double fastest = std::numeric_limits<double>::max();
    double fastestFetch = std::numeric_limits<double>::max();
    double fastestBare = std::numeric_limits<double>::max();
    for (int pass = 0; pass < 3; ++pass) {
        fastestBare = std::min(fastestBare, seconds([&] { bareRows = bare.runDevice90Days(); }));
        fastestFetch = std::min(fastestFetch, seconds(fetchAlone));
        fastest = std::min(fastest, seconds(statistics));
    }
    state.counters["fetchRatio"] = fastest / fastestFetch;
    state.counters["fetchMs"] = fastestFetch * 1000;
    addLoadRowCounters(state, rows, fastest, bareRows, fastestBare);
}
BENCHMARK(BM_StatisticsLoad)->Name("BM_StatisticsLoad/90days")->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
