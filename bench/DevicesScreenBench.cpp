// The devices screen with many registered devices: building it (list, detail
// pane, layout and first paint) and typing a search letter by letter, each
// letter refiltered, laid out and painted. Runs offscreen.

#include "BenchEnvironment.h"
#include "Core/MonitoringService.h"
#include "Data/DeviceRecord.h"
#include "Data/StoreContext.h"
#include "DesignSystem/OC.h"
#include "Features/Devices/DevicesView.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <ctime>

namespace {

constexpr int detectionCount = 20;
constexpr int liveCount = 40;

// Live readings of the first registered devices plus devices nothing is
// linked to yet.
class UsbSource final : public MeasurementProvider {
public:
    QString id() const override { return QStringLiteral("usb.devices"); }
    QString displayName() const override { return QStringLiteral("USB"); }
    ProviderKind kind() const override { return ProviderKind::usb; }
    double minimumInterval() const override { return 0; }
    QString capabilities() const override { return {}; }
    ProviderAvailability availability() override { return ProviderAvailability::available(); }
    QList<DeviceReading> readings() override
    {
        QList<DeviceReading> result;
        const auto add = [&](const QString& key, const QString& name, int i) {
            DeviceReading reading;
            reading.providerID = id();
            reading.deviceKey = key;
            reading.name = name;
            reading.chargingState = ChargingState::charging;
            reading.inputPower = SourcedValue::make(2.5 + i % 30, DataSource::measured, QStringLiteral("USB"));
            reading.batteryLevel = SourcedValue::make(i % 101, DataSource::measured, QStringLiteral("USB"));
            result.append(reading);
        };
        for (int i = 0; i < liveCount; ++i)
            add(QStringLiteral("usb.%1").arg(i), QStringLiteral("Dispositivo %1").arg(i), i);
        for (int i = 0; i < detectionCount; ++i)
            add(QStringLiteral("usb.new.%1").arg(i), QStringLiteral("Accesorio %1").arg(i), i);
        return result;
    }
};

// `deviceCount` registered devices over the USB source above.
struct ScreenEnvironment : bench::BenchEnvironment {
    explicit ScreenEnvironment(int deviceCount)
        : bench::BenchEnvironment(MonitoringService::Providers{std::make_shared<UsbSource>()})
    {
        StoreContext& context = mainContext();
        const auto categories = allCases<DeviceCategory>();
        for (int i = 0; i < deviceCount; ++i) {
            // Every third device is entered by hand; the rest have a source.
            const std::optional<QString> key = i % 3 == 2 ? std::nullopt
                                                          : std::optional(QStringLiteral("usb.%1").arg(i));
            auto device = std::make_shared<DeviceRecord>(
                QStringLiteral("Dispositivo %1").arg(i), QStringLiteral("Fabricante %1").arg(i % 17),
                QStringLiteral("Modelo %1").arg(i % 23), categories[std::size_t(i) % categories.size()], key);
            if (!key)
                device->setManualBatteryLevel(i % 101);
            context.insert(device);
        }
        context.save();
        tick();
    }
};

// The main thread's own processor time: on a shared, busy machine the wall
// clock mostly measures how long other processes kept this one waiting.
double threadMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Lays the screen out and paints `part` of it, as a shown window would
// repaint what changed.
void settle(QWidget& part, QImage& frame)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    QPainter painter(&frame);
    part.render(&painter);
}

// Iteration: build the screen, then type the search one letter at a time.
// The counters give the mean and worst build and keystroke, in milliseconds
// of the main thread's processor time.
void BM_DevicesScreen(benchmark::State& state)
{
    benchApplication();
    OC::Motion::setAnimationsEnabled(false);
    ScreenEnvironment env(int(state.range(0)));
    const QString search = QStringLiteral("dispositivo 12");
    QImage frame(QSize(1160, 800), QImage::Format_ARGB32_Premultiplied);
    double buildTotal = 0;
    double buildWorst = 0;
    double keyTotal = 0;
    double keyWorst = 0;
    int keys = 0;
    int builds = 0;
    for (auto _ : state) {
        double start = threadMilliseconds();
        DevicesView view(env);
        view.resize(frame.size());
        view.show();
        settle(view, frame);
        const double build = threadMilliseconds() - start;
        buildTotal += build;
        buildWorst = std::max(buildWorst, build);
        ++builds;

        // A keystroke changes the list column only; the detail pane beside it
        // stays as it is and is not repainted.
        auto* field = view.findChild<QLineEdit*>(QStringLiteral("deviceSearch"));
        auto* column = view.findChild<QWidget*>(QStringLiteral("deviceListColumn"));
        for (const QChar letter : search) {
            start = threadMilliseconds();
            field->insert(QString(letter));
            settle(*column, frame);
            const double key = threadMilliseconds() - start;
            keyTotal += key;
            keyWorst = std::max(keyWorst, key);
            ++keys;
        }
        state.PauseTiming();
        view.hide();
        state.ResumeTiming();
    }
    state.counters["build_ms"] = buildTotal / builds;
    state.counters["build_max_ms"] = buildWorst;
    state.counters["keystroke_ms"] = keyTotal / keys;
    state.counters["keystroke_max_ms"] = keyWorst;
}
BENCHMARK(BM_DevicesScreen)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace
