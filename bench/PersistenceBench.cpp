// Reading, writing, opening and purging the full-size history store.

#include "BareFetch.h"
#include "LargeHistoryStore.h"

#include "Data/HistoryRepository.h"
#include "Data/PersistenceSchema.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"

#include <benchmark/benchmark.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using namespace LargeHistoryStore;

void BM_InsertSamples(benchmark::State& state)
{
    auto& store = benchStore();
    auto repository = store.repository();
    const qint64 appendedFrom = store.nextTick;
    for (auto _ : state) {
        state.PauseTiming();
        QList<PowerSample> batch;
        batch.reserve(10'000);
        for (int i = 0; i < 1000; ++i, ++store.nextTick) {
            for (int device = 0; device < deviceCount; ++device)
                batch.append(sampleOf(device, store.nextTick, false));
        }
        state.ResumeTiming();
        // As the recorder saves: the batch added and saved as one change.
        store.container->mainContext().saveChange([&] { repository.insert(batch); });
    }
    // Leave the 90 days as they were for the other benchmarks (after the
    // loop, so not timed).
    store.container->mainContext().deleteAll<SampleRecord>(
        SamplePredicate{timestampFromMSecs(start + appendedFrom * stepMs), std::nullopt, std::nullopt, std::nullopt});
    store.container->mainContext().save();
    store.nextTick = appendedFrom;
    state.SetItemsProcessed(state.iterations() * 10'000);
    store.addCounters(state);
}
BENCHMARK(BM_InsertSamples)->Unit(benchmark::kMillisecond);

constexpr qint64 fetchFrom = start;
constexpr qint64 fetchTo = start + days * dayMs - 1;

void BM_FetchDevice90DaysBare(benchmark::State& state)
{
    auto& store = benchStore();
    BareFetch bare(store.path);
    qint64 items = 0;
    for (auto _ : state)
        items += bare.runDevice90Days();
    state.SetItemsProcessed(items);
}
BENCHMARK(BM_FetchDevice90DaysBare)->Unit(benchmark::kMillisecond);

// Besides its own rate, reports bareRatio: its rate over the bare loop's,
// from the fastest of passes taken in turns, so that a change in the
// machine's load between the two benchmarks does not show as a ratio.
void BM_FetchDevice90Days(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    auto& store = benchStore();
    const auto repository = store.repository();
    const TimeRange range{timestampFromMSecs(fetchFrom), timestampFromMSecs(fetchTo)};
    const auto fetch = [&] {
        const auto samples = repository.samples(range, QStringLiteral("mac.internal"));
        if (samples.size() != days * samplesPerDevicePerDay)
            throw std::runtime_error("unexpected sample count");
        benchmark::DoNotOptimize(samples.data());
        return samples.size();
    };
    qint64 items = 0;
    for (auto _ : state)
        items += fetch();
    state.SetItemsProcessed(items);

    BareFetch bare(store.path);
    const auto seconds = [](const auto& work) {
        const auto started = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - started).count();
    };
    double fastest = std::numeric_limits<double>::max();
    double fastestBare = std::numeric_limits<double>::max();
    for (int pass = 0; pass < 5; ++pass) {
        fastestBare = std::min(fastestBare, seconds([&] { bare.runDevice90Days(); }));
        fastest = std::min(fastest, seconds(fetch));
    }
    state.counters["bareRatio"] = fastestBare / fastest;
    store.addCounters(state);
}
BENCHMARK(BM_FetchDevice90Days)->Unit(benchmark::kMillisecond);

// Opening the full store as start-up does, its checks included.
void BM_OpenStore(benchmark::State& state)
{
    auto& store = benchStore();
    store.container.reset();  // a store closed cleanly, as a new session finds it
    for (auto _ : state)
        StoreContainer::open(store.path).reset();
    store.container = StoreContainer::open(store.path);
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMillisecond);

void BM_Purge30Days(benchmark::State& state)
{
    auto& store = benchStore();
    const auto repository = store.repository();
    constexpr qint64 purgedTicks = 30 * samplesPerDevicePerDay;
    qint64 items = 0;
    for (auto _ : state) {
        repository.purge(timestampFromMSecs(start + purgedTicks * stepMs));
        state.PauseTiming();
        items += purgedTicks * deviceCount;
        bulkInsert(store.path, 0, purgedTicks, deviceCount, false);
        state.ResumeTiming();
    }
    state.SetItemsProcessed(items);
    store.addCounters(state);
}
BENCHMARK(BM_Purge30Days)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
