#pragma once

// The history store at full size: 10 devices × 90 days at one sample per 30 s
// (2,592,000 samples), built once per process in a temporary folder and
// shared by the benchmarks of the store and of the screens that read it.
//
// The fleet is what a store really holds: this Mac with every field, three
// Bluetooth accessories that report only their level, and six USB-C meter
// channels that report only input power. A second, smaller store in which
// every sample has all thirteen fields gives the worst-case size.

#include "Data/HistoryRepository.h"
#include "Data/StoreContainer.h"
#include "Domain/Models/PowerSample.h"

#include <benchmark/benchmark.h>

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace LargeHistoryStore {

constexpr int deviceCount = 10;
constexpr qint64 stepMs = 30'000;
constexpr qint64 dayMs = 86'400'000;
constexpr int days = 90;
constexpr qint64 start = 1'700'000'000'000;
constexpr qint64 samplesPerDevicePerDay = dayMs / stepMs;

QString keyOf(int device);
QString nameOf(int device);
// Varied, non-round values, as real telemetry is.
PowerSample sampleOf(int device, qint64 tick, bool everyField);
// Bulk path for building: one prepared insert in one transaction on a plain
// connection, rows in time order across devices, as the monitor writes them.
void bulkInsert(const QString& path, qint64 firstTick, qint64 endTick, int devices, bool everyField);

struct BenchStore {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<StoreContainer> container;
    double bytesPerSample = 0;
    double bytesPerFullSample = 0;
    qint64 nextTick = days * samplesPerDevicePerDay;

    BenchStore();

    HistoryRepository repository() { return HistoryRepository(container->mainContext()); }
    void addCounters(benchmark::State& state) const;
};

// The one store of the process, built on first use.
BenchStore& benchStore();

}  // namespace LargeHistoryStore
