#include "BenchApplication.h"
// Start-up on a full history: the time from creating the application
// environment to the end of the first monitoring tick, with a store of
// 10 devices × 90 days at one sample per 30 s (2,592,000 samples). The store
// is built once per run by a bulk path straight into SQLite (a few seconds,
// reported as store_build_s).
//
// The environment runs as the application runs it, except that its files lie
// in a temporary folder and this computer's hardware is the laptop fixture.

#include "App/AppEnvironment.h"
#include "App/DefaultProviders.h"
#include "Core/MonitoringService.h"
#include "Data/StoreContainer.h"
#include "Platform/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <SQLiteCpp/SQLiteCpp.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace {

constexpr int deviceCount = 10;
constexpr int days = 90;
constexpr qint64 stepMs = 30'000;
constexpr qint64 samplesPerDevice = qint64(days) * 86'400'000 / stepMs;

// A scratch home whose store holds the full history, ending now.
class FullHistory {
public:
    FullHistory()
    {
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("config"))));
        QElapsedTimer timer;
        timer.start();
        build(m_dir.filePath(QStringLiteral("data/Ohmcrest/Ohmcrest.store")));
        buildSeconds = double(timer.elapsed()) / 1000.0;
        // Only the first tick is timed: the loop's next one is a minute away.
        defaults = std::make_unique<PreferenceStore>(m_dir.filePath(QStringLiteral("config/Ohmcrest/bench.plist")));
        defaults->setValue(QStringLiteral("refreshInterval"), 60.0);
    }

    ~FullHistory()
    {
        for (const auto& [name, value] : m_saved) {
            if (value)
                qputenv(name, *value);
            else
                qunsetenv(name);
        }
    }

    QString path(const QString& relative) const { return m_dir.filePath(relative); }

    std::unique_ptr<PreferenceStore> defaults;
    double buildSeconds = 0;

private:
    static void build(const QString& storePath)
    {
        StoreContainer::open(storePath);  // lays out the schema
        SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA synchronous = OFF");
        // Indexes are cheaper built once over sorted data than kept up row by row.
        db.exec("DROP INDEX SampleRecord_timestamp");
        SQLite::Transaction transaction(db);
        SQLite::Statement insert(db,
                                 "INSERT INTO SampleRecord (timestamp, deviceKey, deviceName, inputPower, "
                                 "inputPowerSourceRaw, batteryPower, batteryPowerSourceRaw, batteryLevel, "
                                 "batteryLevelSourceRaw, voltage, current, temperature, chargingStateRaw, sequence) "
                                 "VALUES (?, ?, ?, ?, 'measured', ?, 'calculated', ?, 'measured', ?, ?, ?, ?, 0)");
        const qint64 end = QDateTime::currentMSecsSinceEpoch();
        const qint64 first = end - (samplesPerDevice - 1) * stepMs;
        std::string keys[deviceCount];
        std::string names[deviceCount];
        for (int d = 0; d < deviceCount; ++d) {
            keys[d] = d == 0 ? "mac.internal" : "usb.BENCH" + std::to_string(d);
            names[d] = d == 0 ? "Este Mac" : "Dispositivo " + std::to_string(d);
        }
        for (qint64 i = 0; i < samplesPerDevice; ++i) {
            for (int d = 0; d < deviceCount; ++d) {
                const double phase = double(i % 2880) / 2880.0 * 6.283185307179586 + d;
                const double batteryPower = 10.0 * std::cos(phase);
                insert.bind(1, static_cast<int64_t>(first + i * stepMs + d * 97));
                insert.bind(2, keys[d]);
                insert.bind(3, names[d]);
                insert.bind(4, 20.0 + 15.0 * std::sin(phase));
                insert.bind(5, batteryPower);
                insert.bind(6, double(20 + i % 80));
                insert.bind(7, 12.4);
                insert.bind(8, batteryPower / 12.4);
                insert.bind(9, 31.5);
                insert.bind(10, batteryPower > 0 ? "charging" : "discharging");
                insert.exec();
                insert.reset();
            }
        }
        transaction.commit();
        db.exec("CREATE INDEX SampleRecord_timestamp ON SampleRecord (timestamp)");
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }

    QTemporaryDir m_dir;
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

void BM_StartupToFirstTick(benchmark::State& state)
{
    benchApplication();
    FullHistory history;
    state.counters["store_build_s"] = history.buildSeconds;
    const QString sysfs = QStringLiteral(OHM_FIXTURES_DIR "/sysfs/laptop-charge");

    for (auto _ : state) {
        const auto started = std::chrono::steady_clock::now();
        AppEnvironment::Seams seams;
        seams.defaults = history.defaults.get();
        seams.legacyData = history.path(QStringLiteral("home/none"));
        seams.providers = defaultProviders(sysfs);
        AppEnvironment env(std::move(seams));
        while (!env.monitor().lastUpdate())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
        const auto ticked = std::chrono::steady_clock::now();
        state.SetIterationTime(std::chrono::duration<double>(ticked - started).count());
        benchmark::DoNotOptimize(env.monitor().readings().size());
    }
    state.counters["samples"] = double(deviceCount * samplesPerDevice);
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StartupToFirstTick)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

}  // namespace
