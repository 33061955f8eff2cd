// Writes samples into a store for the crash test: a few committed batches,
// then one large batch whose save the test interrupts with SIGKILL.
// Usage: ohm_store_writer <store> <batches> <batch size> <large batch size>
//
// With "--open", only opens the store and saves one sample, for tests that
// run it as another user: prints "saved", or "refused: " and the store's text.
// Usage: ohm_store_writer --open <store>

#include "Data/HistoryRepository.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

namespace {

int openAndSave(const QString& path)
{
    try {
        auto container = StoreContainer::open(path);
        PowerSample sample;
        sample.timestamp = timestampFromMSecs(1000);
        sample.deviceKey = QStringLiteral("mac.internal");
        sample.deviceName = QStringLiteral("Mac");
        HistoryRepository(container->mainContext()).insert({sample});
        container->mainContext().save();
        std::printf("saved\n");
        return 0;
    } catch (const StoreError& error) {
        std::printf("refused: %s\n", error.what());
        return 1;
    }
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return openAndSave(QString::fromLocal8Bit(argv[2]));
    if (argc != 5)
        return 2;
    const QString path = QString::fromLocal8Bit(argv[1]);
    const int batches = std::atoi(argv[2]);
    const int batchSize = std::atoi(argv[3]);
    const int largeBatch = std::atoi(argv[4]);

    auto container = StoreContainer::open(path);
    HistoryRepository repository(container->mainContext());
    qint64 next = 0;
    const auto batch = [&](int size) {
        QList<PowerSample> samples;
        for (int i = 0; i < size; ++i, ++next) {
            PowerSample sample;
            sample.timestamp = timestampFromMSecs(next * 1000);
            sample.deviceKey = QStringLiteral("mac.internal");
            sample.deviceName = QStringLiteral("Mac");
            sample.inputPower = double(next % 97);
            sample.inputPowerSource = DataSource::measured;
            samples.append(sample);
        }
        return samples;
    };
    for (int b = 0; b < batches; ++b) {
        repository.insert(batch(batchSize));
        container->mainContext().save();
        std::printf("committed %lld\n", static_cast<long long>(next));
        std::fflush(stdout);
    }
    repository.insert(batch(largeBatch));
    std::printf("saving\n");
    std::fflush(stdout);
    container->mainContext().save();
    std::printf("saved\n");
    std::fflush(stdout);
    return 0;
}
