// The history store at full size: 10 devices × 90 days at one sample per 30 s
// (2,592,000 samples), built once per process in a temporary folder.
//
// The fleet is what a store really holds: this Mac with every field, three
// Bluetooth accessories that report only their level, and six USB-C meter
// channels that report only input power. A second, smaller store in which
// every sample has all thirteen fields gives the worst-case size.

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

constexpr int deviceCount = 10;
constexpr qint64 stepMs = 30'000;
constexpr qint64 dayMs = 86'400'000;
constexpr int days = 90;
constexpr qint64 start = 1'700'000'000'000;
constexpr qint64 samplesPerDevicePerDay = dayMs / stepMs;

QString keyOf(int device)
{
    if (device == 0)
        return QStringLiteral("mac.internal");
    if (device <= 3)
        return QStringLiteral("bt.a4-83-e7-5c-1d-%1").arg(device, 2, 10, QLatin1Char('0'));
    return QStringLiteral("meter.pdmeter.c%1").arg(device - 3);
}

QString nameOf(int device)
{
    if (device == 0)
        return QStringLiteral("MacBook Pro de Ana");
    if (device <= 3)
        return QStringLiteral("Magic Keyboard %1").arg(device);
    return QStringLiteral("Medidor USB-C %1").arg(device - 3);
}

// Varied, non-round values, as real telemetry is.
PowerSample sampleOf(int device, qint64 tick, bool everyField)
{
    const double phase = double(tick % 2880) / 2880.0 * 6.283185307179586 + device;
    PowerSample s;
    s.timestamp = timestampFromMSecs(start + tick * stepMs + device * 97);
    s.deviceKey = keyOf(device);
    s.deviceName = nameOf(device);
    s.chargingState = ChargingState::unknown;
    const bool mac = device == 0 || everyField;
    const bool accessory = device >= 1 && device <= 3 && !everyField;
    if (mac || !accessory) {
        s.inputPower = 20.0 + 15.0 * std::sin(phase) + 0.001 * double(tick % 997);
        s.inputPowerSource = DataSource::measured;
    }
    if (mac || accessory) {
        s.batteryLevel = double(20 + tick % 80);  // whole percentages, as batteries report them
        s.batteryLevelSource = DataSource::measured;
    }
    if (mac) {
        s.batteryPower = 10.0 * std::cos(phase) + 0.0007 * double(tick % 991);
        s.batteryPowerSource = DataSource::calculated;
        s.voltage = 12.4 + 0.4 * std::sin(phase * 0.5);
        s.current = *s.batteryPower / *s.voltage;
        s.temperature = 30.0 + 5.0 * std::sin(phase * 0.25);
        s.chargingState = *s.batteryPower > 0 ? ChargingState::charging : ChargingState::discharging;
    }
    return s;
}

// Bulk path for building: one prepared insert in one transaction on a plain
// connection, rows in time order across devices, as the monitor writes them.
void bulkInsert(const QString& path, qint64 firstTick, qint64 endTick, int devices, bool everyField)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.setBusyTimeout(10'000);
    db.exec("PRAGMA synchronous = OFF");
    SQLite::Statement insert(db, "INSERT INTO SampleRecord (timestamp, deviceKey, deviceName, inputPower, "
                                 "inputPowerSourceRaw, batteryPower, batteryPowerSourceRaw, batteryLevel, "
                                 "batteryLevelSourceRaw, voltage, current, temperature, chargingStateRaw, sequence) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    const auto bindNumber = [&](int index, const std::optional<double>& value) {
        if (value)
            insert.bind(index, *value);
        else
            insert.bind(index);
    };
    SQLite::Transaction transaction(db);
    for (qint64 tick = firstTick; tick < endTick; ++tick) {
        for (int device = 0; device < devices; ++device) {
            const PowerSample s = sampleOf(device, tick, everyField);
            insert.bind(1, static_cast<int64_t>(toMSecs(s.timestamp)));
            insert.bind(2, s.deviceKey.toStdString());
            insert.bind(3, s.deviceName.toStdString());
            bindNumber(4, s.inputPower);
            insert.bind(5, storedForm(s.inputPowerSource).toStdString());
            bindNumber(6, s.batteryPower);
            insert.bind(7, storedForm(s.batteryPowerSource).toStdString());
            bindNumber(8, s.batteryLevel);
            insert.bind(9, storedForm(s.batteryLevelSource).toStdString());
            bindNumber(10, s.voltage);
            bindNumber(11, s.current);
            bindNumber(12, s.temperature);
            insert.bind(13, storedForm(s.chargingState).toStdString());
            insert.exec();
            insert.reset();
        }
    }
    transaction.commit();
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

double bytesPerSample(const QString& path, qint64 samples)
{
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    return double(QFileInfo(path).size()) / double(samples);
}

QString laidOutStore(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    StoreContainer::open(path).reset();
    return path;
}

struct BenchStore {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<StoreContainer> container;
    double bytesPerSample = 0;
    double bytesPerFullSample = 0;
    qint64 nextTick = days * samplesPerDevicePerDay;

    BenchStore()
    {
        const QString full = laidOutStore(dir, QStringLiteral("full.store"));
        bulkInsert(full, 0, 9 * samplesPerDevicePerDay, deviceCount, true);
        bytesPerFullSample = ::bytesPerSample(full, 9 * samplesPerDevicePerDay * deviceCount);
        QFile::remove(full);

        path = laidOutStore(dir, QStringLiteral("Ohmcrest.store"));
        bulkInsert(path, 0, days * samplesPerDevicePerDay, deviceCount, false);
        bytesPerSample = ::bytesPerSample(path, days * samplesPerDevicePerDay * deviceCount);
        container = StoreContainer::open(path);
    }

    HistoryRepository repository() { return HistoryRepository(container->mainContext()); }

    void addCounters(benchmark::State& state) const
    {
        state.counters["bytesPerSample"] = bytesPerSample;
        state.counters["bytesPerFullSample"] = bytesPerFullSample;
    }
};

BenchStore& benchStore()
{
    static BenchStore store;
    return store;
}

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
