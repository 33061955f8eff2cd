// The history screen's load of "30 días" for every device on the full-size
// store: the read on the loader's own connection, the summary (energy and
// sessions) and the thinned chart lines, against the repository's fetch of
// the same rows and the bare SQLite read (BareFetch.h), both measured in the
// same run.

#include "BareFetch.h"
#include "BenchApplication.h"
#include "LargeHistoryStore.h"

#include "Data/BackgroundSampleLoader.h"
#include "Features/History/HistoryContent.h"
#include "Features/History/HistoryText.h"

#include <benchmark/benchmark.h>

#include <QEventLoop>

#include <chrono>
#include <limits>
#include <memory>
#include <stdexcept>

namespace {

using namespace LargeHistoryStore;

constexpr int rangeDays = 30;
constexpr qint64 expectedRows = rangeDays * samplesPerDevicePerDay * deviceCount;

const TimeRange lastThirtyDays{timestampFromMSecs(start + (days - rangeDays) * dayMs),
                               timestampFromMSecs(start + days * dayMs - 1)};

// One load as the screen runs it: request, work on the loader's thread,
// answer through the event loop.
qsizetype loadOnce(BackgroundSampleLoader& loader)
{
    const double gap = HistoryText::maxGap(5);
    qsizetype rows = -1;
    QEventLoop wait;
    const auto done = QObject::connect(
        &loader, &BackgroundSampleLoader::loaded, &wait, [&](quint64, const std::any& result) {
            const auto& content = std::any_cast<const std::shared_ptr<HistoryContent>&>(result);
            benchmark::DoNotOptimize(content->summary.sessions.size());
            rows = content->samples.size();
            wait.quit();
        });
    const auto failed = QObject::connect(&loader, &BackgroundSampleLoader::failed, &wait, [&] { wait.quit(); });
    // As the screen asks for them.
    loader.load({lastThirtyDays, std::nullopt, SampleOrder::byDevice}, [gap](QList<PowerSample>&& samples) {
        return std::any(
            std::make_shared<HistoryContent>(HistoryContent::make(std::move(samples), gap, lastThirtyDays)));
    });
    wait.exec();
    QObject::disconnect(done);
    QObject::disconnect(failed);
    if (rows != expectedRows)
        throw std::runtime_error("unexpected sample count");
    return rows;
}

// The same rows fetched alone, as the repository reads them.
qsizetype fetchOnce(BenchStore& store)
{
    const auto samples = store.repository().samples(lastThirtyDays, std::nullopt);
    if (samples.size() != expectedRows)
        throw std::runtime_error("unexpected sample count");
    benchmark::DoNotOptimize(samples.data());
    return samples.size();
}

// Besides its own time, reports fetchRatio: the load's time over the fetch's
// alone, from the fastest of passes taken in turns, so that a change in the
// machine's load during the run does not show as a ratio; and the rows it
// reads, their rate and its ratio to the bare read's (addLoadRowCounters).
void BM_HistoryLoad(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    benchApplication();
    auto& store = benchStore();
    BackgroundSampleLoader loader(store.container->mainContext());
    qint64 items = 0;
    for (auto _ : state)
        items += loadOnce(loader);
    state.SetItemsProcessed(items);

    const auto seconds = [](const auto& work) {
        const auto started = Clock::now();
        work();
        return std::chrono::duration<double>(Clock::now() - started).count();
    };
    BareFetch bare(store.path);
    qint64 bareRows = 0;
    double fastestLoad = std::numeric_limits<double>::max();
    double fastestFetch = std::numeric_limits<double>::max();
    double fastestBare = std::numeric_limits<double>::max();
    for (int pass = 0; pass < 3; ++pass) {
        fastestBare = std::min(fastestBare, seconds([&] { bareRows = bare.runDevice90Days(); }));
        fastestFetch = std::min(fastestFetch, seconds([&] { fetchOnce(store); }));
        fastestLoad = std::min(fastestLoad, seconds([&] { loadOnce(loader); }));
    }
    state.counters["fetchRatio"] = fastestLoad / fastestFetch;
    addLoadRowCounters(state, expectedRows, fastestLoad, bareRows, fastestBare);
}
BENCHMARK(BM_HistoryLoad)
    ->Name("BM_HistoryLoad/30days_all")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();

}  // namespace
