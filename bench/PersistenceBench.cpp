// Reads, writes, opening and purging of the history store at full size
// (BenchSampleStore.h).

#include "BenchSampleStore.h"

#include "Data/HistoryRepository.h"
#include "Data/PersistenceSchema.h"
#include "Data/SampleColumns.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"

#include <benchmark/benchmark.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace {

using namespace BenchSampleStore;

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
        repository.insert(batch);
        store.container->mainContext().save();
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

// The same read through the bare SQLite C API: one prepared statement over
// the same rows and columns, on a connection set up as the store's, every
// column read and nothing kept. What the repository can reach at best.
class BareFetch {
public:
    explicit BareFetch(const QString& path)
    {
        if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK)
            throw std::runtime_error("cannot open the store");
        sqlite3_exec(m_db, "PRAGMA cache_size = -16384; PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
        const std::string sql = "SELECT " + SampleColumns::columnList()
                                + " FROM SampleRecord WHERE timestamp >= ? AND timestamp <= ? AND deviceKey = ? ORDER "
                                  "BY timestamp, sequence";
        if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_statement, nullptr) != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(m_db));
    }
    ~BareFetch()
    {
        sqlite3_finalize(m_statement);
        sqlite3_close(m_db);
    }
    BareFetch(const BareFetch&) = delete;
    BareFetch& operator=(const BareFetch&) = delete;

    // The number of rows read.
    qint64 run(qint64 from, qint64 to, const char* key)
    {
        sqlite3_reset(m_statement);
        sqlite3_bind_int64(m_statement, 1, from);
        sqlite3_bind_int64(m_statement, 2, to);
        sqlite3_bind_text(m_statement, 3, key, -1, SQLITE_STATIC);
        qint64 rows = 0;
        double sum = 0;
        std::size_t textBytes = 0;
        const int columns = sqlite3_column_count(m_statement);
        while (sqlite3_step(m_statement) == SQLITE_ROW) {
            ++rows;
            // One library call for the column, then the value's own accessors.
            for (int c = 0; c < columns; ++c) {
                sqlite3_value* value = sqlite3_column_value(m_statement, c);
                switch (sqlite3_value_type(value)) {
                case SQLITE_INTEGER: sum += double(sqlite3_value_int64(value)); break;
                case SQLITE_FLOAT: sum += sqlite3_value_double(value); break;
                case SQLITE_TEXT:
                    benchmark::DoNotOptimize(sqlite3_value_text(value));
                    textBytes += std::size_t(sqlite3_value_bytes(value));
                    break;
                default: break;
                }
            }
        }
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(textBytes);
        return rows;
    }

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

constexpr qint64 fetchFrom = start;
constexpr qint64 fetchTo = start + days * dayMs - 1;

void BM_FetchDevice90DaysBare(benchmark::State& state)
{
    auto& store = benchStore();
    BareFetch bare(store.path);
    qint64 items = 0;
    for (auto _ : state) {
        const qint64 rows = bare.run(fetchFrom, fetchTo, "mac.internal");
        if (rows != days * samplesPerDevicePerDay)
            throw std::runtime_error("unexpected sample count");
        items += rows;
    }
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
        fastestBare = std::min(fastestBare, seconds([&] { bare.run(fetchFrom, fetchTo, "mac.internal"); }));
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
