/*
 * Generates telemetry by formula and writes it straight into store files. sampleOf() depends only
 * on its arguments, so every build holds the same rows. laidOutStore() must come before
 * bulkInsert(), which expects the table to exist. BenchStore measures a small store of full
 * samples, deletes it, then builds the main one and opens it through StoreContainer; benchStore()
 * shares that single instance.
 */
#pragma once

// The history store at full size: 10 devices × 90 days at one sample per 30 s
// (2,592,000 samples), built once per process in a temporary folder.
//
// The fleet is what a store really holds: this Mac with every field, three
// Bluetooth accessories that report only their level, and six USB-C meter
// channels that report only input power. A second, smaller store in which
// every sample has all thirteen fields gives the worst-case size.
// Shared by the benchmarks that read it.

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

#include <cmath>
#include <memory>

namespace BenchSampleStore {

constexpr int deviceCount = 10;
constexpr qint64 stepMs = 30'000;
constexpr qint64 dayMs = 86'400'000;
constexpr int days = 90;
constexpr qint64 start = 1'700'000'000'000;
// 86,400,000 / 30,000 = 2,880 samples a day.
constexpr qint64 samplesPerDevicePerDay = dayMs / stepMs;

// Device 0 is the Mac, 1 to 3 the accessories, 4 to 9 the meters, numbered from 1 again: device 4
// ends in c1, device 9 in c6. sampleOf() splits the fleet at the same numbers, so change them
// together.
inline QString keyOf(int device)
{
    if (device == 0)
        return QStringLiteral("mac.internal");
    if (device <= 3)
        return QStringLiteral("bt.a4-83-e7-5c-1d-%1").arg(device, 2, 10, QLatin1Char('0'));
    return QStringLiteral("meter.pdmeter.c%1").arg(device - 3);
}

inline QString nameOf(int device)
{
    if (device == 0)
        return QStringLiteral("MacBook Pro de Ana");
    if (device <= 3)
        return QStringLiteral("Magic Keyboard %1").arg(device);
    return QStringLiteral("Medidor USB-C %1").arg(device - 3);
}

// Varied, non-round values, as real telemetry is.
inline PowerSample sampleOf(int device, qint64 tick, bool everyField)
{
    // One sine cycle per 2,880 ticks, that is per day, with each device shifted by its number in
    // radians.
    const double phase = double(tick % 2880) / 2880.0 * 6.283185307179586 + device;
    PowerSample s;
    // The 97 ms per device keeps timestamps of one tick distinct. Device 9 is 873 ms late, far
    // less than the 30 s step, so rows written tick by tick stay in time order.
    s.timestamp = timestampFromMSecs(start + tick * stepMs + device * 97);
    s.deviceKey = keyOf(device);
    s.deviceName = nameOf(device);
    s.chargingState = ChargingState::unknown;
    const bool mac = device == 0 || everyField;
    const bool accessory = device >= 1 && device <= 3 && !everyField;
    // True for the Mac and the meters, and for every device when everyField is set, since
    // accessory is then false.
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
        // The voltage stays between 12.0 and 12.8, so the division is always defined, and the
        // current takes the sign of the battery power.
        s.current = *s.batteryPower / *s.voltage;
        s.temperature = 30.0 + 5.0 * std::sin(phase * 0.25);
        // For the Mac, tick 0 gives 10 W and charging; tick 1440, half a day on, gives about -9.7
        // W and discharging.
        s.chargingState = *s.batteryPower > 0 ? ChargingState::charging : ChargingState::discharging;
    }
    return s;
}

// Bulk path for building: one prepared insert in one transaction on a plain
// connection, rows in time order across devices, as the monitor writes them.
inline void bulkInsert(const QString& path, qint64 firstTick, qint64 endTick, int devices, bool everyField)
{
    SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
    db.setBusyTimeout(10'000);
    // No waiting for the disk: a file lost in a system crash would simply be built again.
    db.exec("PRAGMA synchronous = OFF");
    SQLite::Statement insert(db, "INSERT INTO SampleRecord (timestamp, deviceKey, deviceName, inputPower, "
                                 "inputPowerSourceRaw, batteryPower, batteryPowerSourceRaw, batteryLevel, "
                                 "batteryLevelSourceRaw, voltage, current, temperature, chargingStateRaw, sequence) "
                                 "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, 0)");
    // An absent value is bound as NULL explicitly. reset() keeps old bindings, so a meter's row
    // would otherwise inherit the battery power of the row before it.
    const auto bindNumber = [&](int index, const std::optional<double>& value) {
        if (value)
            insert.bind(index, *value);
        else
            insert.bind(index);
    };
    // Rolls back on destruction if an insert throws before the commit.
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
    // Moves the rows from the write-ahead log into the main file; it has to follow the commit, as
    // a checkpoint cannot run inside a write transaction.
    db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
}

// Only the main file is measured, so the log is emptied into it first. The size covers the whole
// file, not just the sample rows; samples must not be zero.
inline double bytesPerSample(const QString& path, qint64 samples)
{
    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    return double(QFileInfo(path).size()) / double(samples);
}

inline QString laidOutStore(const QTemporaryDir& dir, const QString& name)
{
    const QString path = dir.filePath(name);
    // Opening creates the tables, and dropping the container at once leaves the file to the bulk
    // connection.
    StoreContainer::open(path).reset();
    return path;
}

struct BenchStore {
    // Declared before the container so that it is destroyed after it, once the store is closed.
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<StoreContainer> container;
    double bytesPerSample = 0;
    double bytesPerFullSample = 0;
    // The first tick not yet written, 259,200 after the build.
    qint64 nextTick = days * samplesPerDevicePerDay;

    BenchStore()
    {
        const QString full = laidOutStore(dir, QStringLiteral("full.store"));
        bulkInsert(full, 0, 9 * samplesPerDevicePerDay, deviceCount, true);
        // 9 days × 2,880 × 10 devices = 259,200 samples. The qualified name is needed because the
        // member bytesPerSample hides the function.
        bytesPerFullSample = BenchSampleStore::bytesPerSample(full, 9 * samplesPerDevicePerDay * deviceCount);
        QFile::remove(full);

        path = laidOutStore(dir, QStringLiteral("Ohmcrest.store"));
        bulkInsert(path, 0, days * samplesPerDevicePerDay, deviceCount, false);
        bytesPerSample = BenchSampleStore::bytesPerSample(path, days * samplesPerDevicePerDay * deviceCount);
        container = StoreContainer::open(path);
    }

    HistoryRepository repository() { return HistoryRepository(container->mainContext()); }

    void addCounters(benchmark::State& state) const
    {
        state.counters["bytesPerSample"] = bytesPerSample;
        state.counters["bytesPerFullSample"] = bytesPerFullSample;
    }
};

inline BenchStore& benchStore()
{
    // Built on the first call, which inside a timed loop would count the whole build.
    static BenchStore store;
    return store;
}

}  // namespace BenchSampleStore
