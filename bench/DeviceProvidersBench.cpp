/*
 * Times a scan of USB devices over an imitation of the kernel's sysfs tree in a temporary folder.
 * makeUsbTree() writes the folders and attribute files, SysfsRegistryBackend is pointed at that
 * root, and each timed pass asks the provider for its readings anew. The files are ordinary ones,
 * so the kernel's own cost of producing attributes is not included.
 */
#include "Infrastructure/Providers/ConnectedDeviceProvider.h"
#include "Platform/SysfsRegistryBackend.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

void writeAttribute(const QString& folder, const char* name, const QByteArray& text)
{
    // The folder must already exist, since opening a file does not create it.
    QFile file(folder + QLatin1Char('/') + QLatin1String(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(text + '\n');
}

// A bus/usb/devices tree of `count` devices behind hubs, a third of them
// Apple phones and tablets with serial numbers, each with an interface entry
// beside it as the kernel lists them.
void makeUsbTree(const QString& root, int count)
{
    const QString devices = root + QStringLiteral("/bus/usb/devices");
    QDir().mkpath(devices + QStringLiteral("/usb1"));
    writeAttribute(devices + QStringLiteral("/usb1"), "idVendor", "1d6b");
    for (int i = 0; i < count; ++i) {
        // Seven devices to a hub: i = 0 gives 1-1.1, i = 7 gives 1-2.1 and i = 29 gives 1-5.2, so
        // no name repeats.
        const QString name = QStringLiteral("1-%1.%2").arg(i / 7 + 1).arg(i % 7 + 1);
        const QString folder = devices + QLatin1Char('/') + name;
        QDir().mkpath(folder);
        QDir().mkpath(folder + QStringLiteral(":1.0"));
        const bool apple = i % 3 == 0;
        writeAttribute(folder, "idVendor", apple ? "05ac" : "046d");
        writeAttribute(folder, "idProduct", apple ? "12a8" : "c52b");
        writeAttribute(folder, "product", apple ? (i % 2 ? "iPad" : "iPhone de Ana") : "USB Receiver");
        writeAttribute(folder, "manufacturer", apple ? "Apple Inc." : "Logitech");
        if (apple)
            writeAttribute(folder, "serial", QByteArray::number(i).rightJustified(24, '0'));
    }
}

void BM_UsbScan(benchmark::State& state)
{
    QTemporaryDir root;
    makeUsbTree(root.path(), 30);
    ConnectedDeviceProvider provider(std::make_shared<SysfsRegistryBackend>(root.path()));
    // Of 30 devices, i = 0, 3, ... 27 are Apple's, which makes 10.
    if (provider.readings().size() != 10)
        state.SkipWithError("unexpected number of Apple devices");
    for (auto _ : state) {
        auto readings = provider.readings();
        benchmark::DoNotOptimize(readings);
    }
    // Counts all 30 devices in the tree, not the 10 readings returned.
    state.SetItemsProcessed(state.iterations() * 30);
}

}  // namespace

BENCHMARK(BM_UsbScan)->Unit(benchmark::kMicrosecond);
