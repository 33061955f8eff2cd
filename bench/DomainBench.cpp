/*
 * Times four computations on long synthetic series: energy integration, session detection and CSV
 * export over power samples, and the thinning of a plain time-value series. Each benchmark
 * prepares its input before the timed loop and then repeats one call on the same data, so building
 * the input is not counted. The sample lists are cached by length, so integration and session
 * detection read the very same million samples.
 */
#include "Domain/Services/CSVExporter.h"
#include "Domain/Services/EnergyCalculator.h"
#include "Domain/Services/StatisticsCalculator.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <map>

namespace {

constexpr qint64 start = 1'734'237'608'000;  // ms

// One device sampled every 5 s in time order, as the store returns history:
// 10 minutes charging, then 5 minutes on battery, over and over.
const QList<PowerSample>& history(qsizetype count)
{
    // Filled on the first request for a length and reused after that. Map nodes do not move when
    // another length is added, so references handed out earlier stay valid.
    static std::map<qsizetype, QList<PowerSample>> cache;
    auto& samples = cache[count];
    if (!samples.isEmpty())
        return samples;
    samples.reserve(count);
    const QString key = QStringLiteral("usb.C02XL0AAJGH5");
    const QString name = QStringLiteral("iPhone de Ana");
    for (qsizetype i = 0; i < count; ++i) {
        PowerSample s;
        // At a million samples the offset reaches 4,999,995,000 ms, more than 32 bits hold, so the
        // index must stay wide.
        s.timestamp = timestampFromMSecs(start + i * 5000);
        s.deviceKey = key;
        s.deviceName = name;
        // A cycle is 180 samples: 0 to 119 charge (120 × 5 s = 10 min), 120 to 179 discharge.
        // Sample 200 falls on 20 and charges again.
        const bool charging = i % 180 < 120;
        s.inputPower = charging ? 18.0 + std::sin(double(i) * 0.01) * 6 : 0.0;
        s.inputPowerSource = i % 50 == 0 ? DataSource::estimated : DataSource::measured;
        s.batteryPower = charging ? 15.5 : -4.25;
        s.batteryPowerSource = DataSource::calculated;
        s.batteryLevel = double(i % 100);
        s.batteryLevelSource = DataSource::measured;
        s.voltage = 12.61;
        s.current = charging ? 1.229 : -0.337;
        s.temperature = 31.4;
        s.chargingState = charging ? ChargingState::charging : ChargingState::discharging;
        samples.append(s);
    }
    return samples;
}

void BM_EnergyIntegrate(benchmark::State& state)
{
    const auto& samples = history(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(EnergyCalculator::integrate(samples, 120, std::nullopt));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_EnergyIntegrate)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_Downsample(benchmark::State& state)
{
    QList<std::pair<Timestamp, double>> series;
    series.reserve(state.range(0));
    for (qint64 i = 0; i < state.range(0); ++i)
        series.append({timestampFromMSecs(start + i * 1000), std::sin(double(i) * 0.001) * 20});
    for (auto _ : state)
        benchmark::DoNotOptimize(StatisticsCalculator::downsample(series, 500));
    // Counts the points read, not the 500 asked for, so the rate follows the input size.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Downsample)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void BM_CsvExport(benchmark::State& state)
{
    const auto& samples = history(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(CSVExporter::csv(samples));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_CsvExport)->Arg(100'000)->Unit(benchmark::kMillisecond);

void BM_Sessions(benchmark::State& state)
{
    const auto& samples = history(state.range(0));
    for (auto _ : state)
        benchmark::DoNotOptimize(StatisticsCalculator::sessions(samples, 120, 60));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Sessions)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

}  // namespace
