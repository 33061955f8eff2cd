// Reading a preference file whose one string is nothing but character
// entities, at sizes up to the largest file accepted. The time per byte
// should stay flat as the file grows (decoding is linear).

#include "Platform/PropertyList.h"

#include <benchmark/benchmark.h>

#include <QByteArray>

namespace {

QByteArray entityFile(qsizetype size)
{
    const QByteArray head =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>t</key><string>";
    const QByteArray tail = "</string></dict></plist>\n";
    const QByteArray pattern = "&amp;&#x41;&lt;";
    return head + pattern.repeated((size - head.size() - tail.size()) / pattern.size()) + tail;
}

void BM_PropertyListEntities(benchmark::State& state)
{
    const QByteArray file = entityFile(state.range(0));
    for (auto _ : state) {
        auto values = PropertyList::readDictionary(file);
        if (!values)
            state.SkipWithError("the file was refused");
        benchmark::DoNotOptimize(values);
    }
    state.SetBytesProcessed(state.iterations() * file.size());
}
BENCHMARK(BM_PropertyListEntities)
    ->Arg(64 * 1024)
    ->Arg(256 * 1024)
    ->Arg(PropertyList::maxFileSize)
    ->Unit(benchmark::kMillisecond);

}  // namespace
