// How long the window goes unanswered while the retention purges all but the
// last day of the full-size store (2,563,200 of its 2,592,000 samples): the
// longest time the main thread's event loop is kept from turning. The whole
// purge in one statement, as a single save does it, beside the retention's
// purge in steps.

#include "BenchApplication.h"
#include "LargeHistoryStore.h"

#include "Core/AppSettings.h"
#include "Core/HistoryRetention.h"
#include "Data/SamplePredicate.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContext.h"
#include "Platform/PreferenceStore.h"

#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <optional>
#include <stdexcept>

#include <unistd.h>

namespace {

using namespace LargeHistoryStore;

constexpr qint64 keptTicks = samplesPerDevicePerDay;
constexpr qint64 purgedTicks = days * samplesPerDevicePerDay - keptTicks;
const Timestamp endOfHistory = timestampFromMSecs(start + days * dayMs);

// Runs the event loop, `begin` first, until `finished` holds, and returns
// the longest time in milliseconds between two of its turns.
double longestStall(const std::function<void()>& begin, const std::function<bool()>& finished)
{
    QEventLoop loop;
    bool begun = false;
    QElapsedTimer clock;
    qint64 lastTurn = 0;
    qint64 longest = 0;
    QTimer turn;
    turn.setInterval(0);
    turn.setTimerType(Qt::PreciseTimer);
    QObject::connect(&turn, &QTimer::timeout, &loop, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - lastTurn);
        lastTurn = now;
        if (begun && finished())
            loop.quit();
    });
    QTimer::singleShot(0, &loop, [&] {
        begin();
        begun = true;
    });
    clock.start();
    turn.start();
    loop.exec();
    return double(longest) / 1e6;
}

void checkPurged(StoreContext& context)
{
    if (context.fetchCount<SampleRecord>() != keptTicks * deviceCount)
        throw std::runtime_error("the purge left the wrong samples");
}

// The store is built and refilled without syncing: the first sync of a pass
// would write all of that out inside the measurement.
void settleOnDisk() { ::sync(); }

// The samples the purge deleted, back for the next pass and the other benchmarks.
void refill()
{
    bulkInsert(benchStore().path, 0, purgedTicks, deviceCount, false);
    settleOnDisk();
}

// Times one purge a pass, `begin` starting it and `finished` saying it is
// over, the store refilled between passes, and reports the longest stall.
void measurePurge(benchmark::State& state, const std::function<void()>& begin, const std::function<bool()>& finished)
{
    StoreContext& context = benchStore().container->mainContext();
    settleOnDisk();
    double longest = 0;
    for (auto _ : state) {
        longest = std::max(longest, longestStall(begin, finished));
        state.PauseTiming();
        checkPurged(context);
        refill();
        state.ResumeTiming();
    }
    state.counters["longestStallMs"] = longest;
    state.SetItemsProcessed(state.iterations() * purgedTicks * deviceCount);
}

void BM_PurgeStallOneStatement(benchmark::State& state)
{
    benchApplication();
    auto& store = benchStore();
    bool done = false;
    measurePurge(
        state,
        [&] {
            done = false;
            store.repository().purge(timestampFromMSecs(start + purgedTicks * stepMs));
            done = true;
        },
        [&] { return done; });
}
BENCHMARK(BM_PurgeStallOneStatement)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_PurgeStallInSteps(benchmark::State& state)
{
    benchApplication();
    StoreContext& context = benchStore().container->mainContext();
    QTemporaryDir dir;
    PreferenceStore prefs(dir.filePath(QStringLiteral("prefs.plist")));
    AppSettings settings(prefs);
    settings.setRetentionDays(1);
    // A new retention each pass, whose first purge is due at once.
    std::optional<HistoryRetention> retention;
    measurePurge(
        state,
        [&] {
            retention.emplace(context, settings);
            retention->purgeIfNeeded(endOfHistory);
        },
        [&] { return !retention->isPurging(); });
}
BENCHMARK(BM_PurgeStallInSteps)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
