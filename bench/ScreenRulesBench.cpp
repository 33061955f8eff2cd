/*
 * Times two computations on made-up data: turning power samples into chart lines with their upper
 * bound, and summarising one charger from its ports, devices and live readings. Both build their
 * input once, outside the timed loop, and hand the result to the benchmark library so that the
 * compiler cannot drop the work.
 */
#include "Data/DeviceRecord.h"
#include "Features/Common/PowerChartScale.h"
#include "Features/Common/PowerChartSeries.h"
#include "Features/Dashboard/ChargerHeroSummary.h"

#include <benchmark/benchmark.h>

// The parts of a dashboard tick that need no widget: the chart's lines and
// bound from an hour of samples, and the charger card's summary.

namespace {

// One hour at the default 5 s interval for `devices` devices, ascending time.
QList<PowerSample> hourOfSamples(int devices)
{
    QList<PowerSample> samples;
    for (int i = 0; i < 720; ++i) {
        // Devices form the inner loop, so samples of one instant stand together and time never
        // steps back; ten devices give 720 × 10 = 7,200 samples.
        for (int d = 0; d < devices; ++d) {
            PowerSample s;
            s.timestamp = timestampFromMSecs(1'700'000'000'000 + qint64(i) * 5000);
            s.deviceKey = QStringLiteral("usb.%1").arg(d);
            s.deviceName = QStringLiteral("Dispositivo %1").arg(d);
            s.inputPower = 5.0 + (i + d) % 13;
            s.inputPowerSource = d % 3 == 2 ? DataSource::estimated : DataSource::measured;
            samples.append(s);
        }
    }
    return samples;
}

void BM_PowerChartLines(benchmark::State& state)
{
    const auto samples = hourOfSamples(10);
    for (auto _ : state) {
        const auto lines = PowerChart::series(samples, 400);
        // The bound is computed from the lines, so keeping it alone is enough; both steps are
        // timed.
        benchmark::DoNotOptimize(PowerChart::yUpperBound(lines, 200.0));
    }
}
BENCHMARK(BM_PowerChartLines)->Unit(benchmark::kMicrosecond);

void BM_ChargerHeroSummary(benchmark::State& state)
{
    const auto profile = ChargerProfile::ankerPrimeA2683();
    ChargerSnapshot charger{QUuid::createUuid(), QStringLiteral("Escritorio"), profile, {}};
    QList<std::shared_ptr<DeviceRecord>> devices;
    QHash<QString, DeviceReading> readings;
    for (int d = 0; d < 8; ++d) {
        auto device = std::make_shared<DeviceRecord>(QStringLiteral("Dispositivo %1").arg(d), QString(), QString(),
                                                     DeviceCategory::smartphone, QStringLiteral("usb.%1").arg(d));
        DeviceReading reading;
        // Taken from the record itself, so the map is keyed by what the device reports.
        reading.deviceKey = device->readingKey();
        reading.inputPower = SourcedValue::make(4.0 + d, DataSource::measured, QStringLiteral("USB"));
        readings.insert(reading.deviceKey, reading);
        devices.append(device);
    }
    // Port p is given device p, so the profile may have at most the 8 ports that devices were made
    // for. Odd indices carry 3.0, even ones no value.
    for (int p = 0; p < profile.ports.size(); ++p)
        charger.ports.append(
            PortSlot{profile.ports[p].id, devices[p]->id(), p % 2 ? std::optional(3.0) : std::nullopt});
    for (auto _ : state)
        benchmark::DoNotOptimize(ChargerHeroSummary::make(charger, profile, devices, readings));
}
BENCHMARK(BM_ChargerHeroSummary)->Unit(benchmark::kMicrosecond);

}  // namespace
