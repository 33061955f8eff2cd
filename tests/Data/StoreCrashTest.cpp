#include "Data/SampleRecord.h"
#include "StoreTestSupport.h"

#include <QProcess>
#include <QThread>

// A writer killed in the middle of saving a large batch loses that batch at
// most: the store reopens intact with every sample committed before it.
TEST(StoreCrash, KillDuringSaveKeepsEveryCommittedSample)
{
    QTemporaryDir dir;
    const QString store = dir.filePath(QStringLiteral("Ohmcrest.store"));
    constexpr int batches = 5;
    constexpr int batchSize = 2000;
    constexpr int largeBatch = 600'000;

    QProcess writer;
    writer.start(QStringLiteral(OHM_STORE_WRITER),
                 {store, QString::number(batches), QString::number(batchSize), QString::number(largeBatch)});
    ASSERT_TRUE(writer.waitForStarted());
    QByteArray output;
    // Filling the large batch is slow under sanitizers on a busy machine;
    // the wait only guards against a writer that never gets there.
    while (!output.contains("saving\n")) {
        ASSERT_TRUE(writer.waitForReadyRead(300'000)) << output.toStdString();
        output += writer.readAllStandardOutput();
    }
    QThread::msleep(150);  // well inside the save of the large batch
    writer.kill();         // SIGKILL: no chance to clean up
    ASSERT_TRUE(writer.waitForFinished(10'000));
    output += writer.readAllStandardOutput();
    ASSERT_FALSE(output.contains("saved")) << "the large save finished before the kill; the test proves nothing";

    constexpr qint64 committed = qint64(batches) * batchSize;
    auto container = StoreContainer::open(store);
    auto& context = container->mainContext();
    EXPECT_EQ(context.fetchCount<SampleRecord>(), committed);
    const auto samples = context.fetchSampleValues({SamplePredicate{}, true});
    ASSERT_EQ(samples.size(), committed);
    for (qint64 i = 0; i < committed; ++i)
        ASSERT_EQ(toMSecs(samples[i].timestamp), i * 1000) << i;

    SQLite::Database check(store.toStdString(), SQLite::OPEN_READONLY);
    EXPECT_EQ(check.execAndGet("PRAGMA integrity_check").getString(), "ok");
}
