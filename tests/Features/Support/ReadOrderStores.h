#pragma once

#include "Data/BackgroundSampleLoader.h"
#include "Data/HistoryRepository.h"
#include "Data/StoreContainer.h"
#include "Data/StoreTestSupport.h"
#include "Domain/Models/PowerSample.h"

#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <any>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <vector>

// Stores whose device keys sort otherwise than their devices' times, read as
// the history and statistics screens read them: device by device (the
// store's order) and, to compare, in time order.
namespace ReadOrderStores {

// 2023-11-14T21:00Z: three hours before midnight in Madrid, where the
// statistics' days are counted.
inline constexpr qint64 startMsecs = 1'700'002'800'000 - 3 * 3'600'000;
inline constexpr int minutes = 360;  // the history's range: six hours, a sample a minute
// Where the statistics' periods meet: a sample stamped there belongs to both.
inline constexpr int periodsMeetAt = 60;

inline Timestamp minute(int m) { return timestampFromMSecs(startMsecs + qint64(m) * 60'000); }
inline TimeRange wholeRange() { return {minute(0), minute(minutes)}; }

// One device's samples, one a minute over [from, to) but for a gap.
struct Device {
    const char* key;
    const char* name;
    int from;
    int to;
    int chargingFrom = 0;  // discharging before, charging until chargingTo, full after
    int chargingTo = 0;
    int gapFrom = 0;  // no samples in [gapFrom, gapTo): far longer than the gap limit
    int gapTo = 0;
    int peakAt = -1;  // the one minute at 9.5 W; others draw 3 to 9 W
    double phase = 0;
    bool measuresPower = true;
    bool reportsLevel = true;
    DataSource powerSource = DataSource::measured;
};

// Watts of uneven fractions, so that adding them in another order changes
// the last bits of a sum.
inline double wattsAt(int m, double phase)
{
    const double fraction = std::fmod(0.6180339887 * m + phase, 1.0);
    return 3.0 + 6.0 * fraction;
}

inline QList<PowerSample> samplesOf(const Device& d)
{
    QList<PowerSample> samples;
    for (int m = d.from; m < d.to; ++m) {
        if (d.gapFrom <= m && m < d.gapTo)
            continue;
        PowerSample s;
        s.timestamp = minute(m);
        s.deviceKey = QString::fromUtf8(d.key);
        s.deviceName = QString::fromUtf8(d.name);
        if (d.measuresPower) {
            s.inputPower = m == d.peakAt ? 9.5 : wattsAt(m, d.phase);
            // Now and then an estimate, which no figure counts.
            s.inputPowerSource = m % 11 == 5 ? DataSource::estimated : d.powerSource;
        }
        if (d.reportsLevel) {
            s.batteryLevel = std::min(100.0, 20.0 + 0.35 * (m - d.from));
            s.batteryLevelSource = DataSource::measured;
        }
        s.chargingState = m < d.chargingFrom ? ChargingState::discharging
                          : m < d.chargingTo ? ChargingState::charging
                                             : ChargingState::full;
        samples.append(s);
    }
    return samples;
}

struct Case {
    const char* name;
    std::vector<Device> devices;
    bool ordersDisagree = true;  // a read by device differs from one by time

    QList<PowerSample> samples() const
    {
        QList<PowerSample> all;
        for (const Device& d : devices)
            all.append(samplesOf(d));
        return all;
    }
};

inline void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

// Each store mixes real input power (measured and calculated), estimates,
// a device that reports only its level, battery levels, charging sessions,
// gaps longer than the gap limit and two devices of one name.
inline const std::vector<Case>& cases()
{
    static const std::vector<Case> all{
        {"the device that sorts first starts after the others end",
         {
             {.key = "mac.internal",
              .name = "MacBook",
              .from = 250,
              .to = 360,
              .chargingFrom = 260,
              .chargingTo = 330,
              .peakAt = 300,
              .phase = 0.11},
             {.key = "usb.meter.c1",
              .name = "Medidor C1",
              .from = 0,
              .to = 240,
              .chargingTo = 240,
              .gapFrom = 100,
              .gapTo = 112,
              .phase = 0.23,
              .reportsLevel = false,
              .powerSource = DataSource::calculated},
             {.key = "usb.phone.1",
              .name = "Teléfono",
              .from = 0,
              .to = 200,
              .chargingFrom = 20,
              .chargingTo = 150,
              .peakAt = 40,
              .phase = 0.37},
             {.key = "usb.phone.2",
              .name = "Teléfono",
              .from = 30,
              .to = 240,
              .chargingFrom = 60,
              .chargingTo = 200,
              .gapFrom = 150,
              .gapTo = 165,
              .phase = 0.41},
             {.key = "watch.bt", .name = "Reloj", .from = 0, .to = 240, .measuresPower = false},
         }},
        {"the device that sorts last stops first",
         {
             {.key = "a.dock",
              .name = "Base",
              .from = 0,
              .to = 360,
              .chargingFrom = 100,
              .chargingTo = 300,
              .phase = 0.05,
              .reportsLevel = false},
             {.key = "mac.internal",
              .name = "MacBook",
              .from = 0,
              .to = 360,
              .chargingTo = 90,
              .gapFrom = 200,
              .gapTo = 215,
              .peakAt = 250,
              .phase = 0.19},
             {.key = "usb.phone",
              .name = "Teléfono",
              .from = 20,
              .to = 330,
              .chargingFrom = 40,
              .chargingTo = 200,
              .peakAt = 100,
              .phase = 0.29},
             {.key = "zz.usb.hub",
              .name = "Teléfono",
              .from = 0,
              .to = 120,
              .chargingFrom = 10,
              .chargingTo = 100,
              .phase = 0.31,
              .reportsLevel = false,
              .powerSource = DataSource::calculated},
         }},
        {"devices that never overlap",
         {
             {.key = "a.first",
              .name = "Auriculares",
              .from = 315,
              .to = 360,
              .chargingFrom = 320,
              .chargingTo = 350,
              .peakAt = 330,
              .phase = 0.13},
             {.key = "b.second",
              .name = "Teléfono",
              .from = 265,
              .to = 310,
              .chargingFrom = 270,
              .chargingTo = 300,
              .phase = 0.17},
             {.key = "c.third",
              .name = "Teléfono",
              .from = 205,
              .to = 260,
              .chargingFrom = 205,
              .chargingTo = 240,
              .phase = 0.47},
             {.key = "d.fourth",
              .name = "Portátil",
              .from = 0,
              .to = 200,
              .chargingFrom = 30,
              .chargingTo = 170,
              .gapFrom = 80,
              .gapTo = 92,
              .peakAt = 60,
              .phase = 0.53},
         }},
        {"equal timestamps across devices",
         {
             {.key = "mac.internal",
              .name = "MacBook",
              .from = 0,
              .to = 360,
              .chargingFrom = 30,
              .chargingTo = 200,
              .peakAt = 120,
              .phase = 0.07},
             // Two chargers of one name that measure the same: equal shares, equal sessions.
             {.key = "usb.left",
              .name = "Cargador",
              .from = 0,
              .to = 360,
              .chargingFrom = 30,
              .chargingTo = 200,
              .peakAt = 120,
              .phase = 0.61,
              .reportsLevel = false},
             {.key = "usb.phone",
              .name = "Teléfono",
              .from = 0,
              .to = 360,
              .chargingFrom = 30,
              .chargingTo = 120,
              .gapFrom = 250,
              .gapTo = 262,
              .peakAt = 60,
              .phase = 0.71},
             {.key = "usb.right",
              .name = "Cargador",
              .from = 0,
              .to = 360,
              .chargingFrom = 30,
              .chargingTo = 200,
              .peakAt = 120,
              .phase = 0.61,
              .reportsLevel = false},
         }},
        {"one device",
         {
             {.key = "mac.internal",
              .name = "MacBook",
              .from = 0,
              .to = 360,
              .chargingFrom = 10,
              .chargingTo = 200,
              .gapFrom = 220,
              .gapTo = 235,
              .peakAt = 100,
              .phase = 0.83},
         },
         false},
    };
    return all;
}

// A store file of the samples in a temporary folder, written as the monitor
// writes: through the store, saved.
class StoreOf {
public:
    explicit StoreOf(const QList<PowerSample>& samples)
    {
        buildStore(path(), [&samples](StoreContext& context) { HistoryRepository(context).insert(samples); });
        m_container = StoreContainer::open(path());
    }

    QString path() const { return m_dir.filePath(QStringLiteral("Ohmcrest/Ohmcrest.store")); }
    StoreContext& context() { return m_container->mainContext(); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<StoreContainer> m_container;
};

// What `compute` makes of one load through the background loader, as a
// screen asks for it; none after a failure.
template <typename T>
std::optional<T> load(StoreContext& context, const BackgroundSampleLoader::Request& request,
                      std::function<T(QList<PowerSample>&&)> compute)
{
    BackgroundSampleLoader loader(context);
    std::optional<T> result;
    bool answered = false;
    QObject::connect(&loader, &BackgroundSampleLoader::loaded, &loader, [&](quint64, const std::any& value) {
        result = std::any_cast<T>(value);
        answered = true;
    });
    QObject::connect(&loader, &BackgroundSampleLoader::failed, &loader, [&](quint64, const QString& message) {
        ADD_FAILURE() << message.toStdString();
        answered = true;
    });
    loader.load(request, [compute](QList<PowerSample>&& samples) { return std::any(compute(std::move(samples))); });
    EXPECT_TRUE(QTest::qWaitFor([&] { return answered; }, 20'000));
    return result;
}

}  // namespace ReadOrderStores
