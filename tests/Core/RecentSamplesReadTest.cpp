#include "Core/SampleRecorder.h"

#include "Core/MonitoringTestSupport.h"
#include "Data/HistoryRepository.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Support/FaultyStoreFiles.h"
#include "Support/ManualClock.h"

#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// The live window's last hour read from a store whose samples table cannot
// be read, while it still takes new samples: the window says it is no last
// hour, holds this session's own samples meanwhile, and reads the stored
// hour again at each recording until it can.

using namespace MonitoringTest;

namespace {

class RecentSamplesReadTest : public ::testing::Test {
protected:
    RecentSamplesReadTest()
    {
        // Two samples stored by an earlier session, half an hour ago.
        clock.advance(-1800);
        stored = {sampleAt(QStringLiteral("meter.A"), 5), sampleAt(QStringLiteral("meter.B"), 7)};
        context.saveChange([&] { HistoryRepository(context).insert(stored); });
        clock.advance(1800);
    }

    PowerSample sampleAt(const QString& key, double watts) const
    {
        PowerSample sample;
        sample.timestamp = clock.now();
        sample.deviceKey = key;
        sample.deviceName = key;
        sample.inputPower = watts;
        sample.inputPowerSource = DataSource::measured;
        return sample;
    }
    void record(double watts)
    {
        recorder.record({reading(QStringLiteral("usb.devices"), QStringLiteral("meter.A"), QStringLiteral("meter.A"),
                                 watts, std::nullopt, clock.now())},
                        clock.now(), 5, std::nullopt);
    }
    QList<Timestamp> windowTimes() const
    {
        QList<Timestamp> times;
        for (const PowerSample& sample : recorder.recentSamples())
            times.append(sample.timestamp);
        return times;
    }

    QTemporaryDir folder;
    FaultyStoreFiles faults{folder.path()};
    std::unique_ptr<StoreContainer> container = StoreContainer::open(folder.filePath(QStringLiteral("Ohmcrest.store")));
    StoreContext& context = container->mainContext();
    ManualClock clock;
    SampleRecorder recorder{context, clock};
    QList<PowerSample> stored;
};

TEST_F(RecentSamplesReadTest, AnUnreadLastHourIsAFailureNotAnEmptyWindowAndComesBackAtTheNextRecording)
{
    faults.refuseReadsOf("SampleRecord");
    QSignalSpy changed(&recorder, &SampleRecorder::recentSamplesChanged);
    recorder.loadRecent();
    ASSERT_TRUE(recorder.recentFailure().has_value());
    EXPECT_FALSE(recorder.recentFailure()->isEmpty());
    EXPECT_EQ(changed.count(), 1);

    // The store still takes this session's samples, and the window holds them.
    record(10);
    clock.advance(31);
    const Timestamp secondOwn = clock.now();
    record(11);
    ASSERT_TRUE(recorder.recentFailure().has_value()) << "read again at the recording, and refused again";
    ASSERT_EQ(recorder.recentSamples().size(), 2);

    faults.refuseReadsOf({});
    clock.advance(31);
    record(12);
    EXPECT_EQ(recorder.recentFailure(), std::nullopt);
    // The stored hour fills in before this session's own samples, each once.
    const QList<Timestamp> expected{stored[0].timestamp, stored[1].timestamp, secondOwn - std::chrono::seconds(31),
                                    secondOwn, clock.now()};
    EXPECT_EQ(windowTimes(), expected);
}

TEST_F(RecentSamplesReadTest, ClearingTheWindowEndsAFailedRead)
{
    faults.refuseReadsOf("SampleRecord");
    recorder.loadRecent();
    ASSERT_TRUE(recorder.recentFailure().has_value());
    QSignalSpy changed(&recorder, &SampleRecorder::recentSamplesChanged);
    recorder.clearRecent();
    EXPECT_EQ(recorder.recentFailure(), std::nullopt);
    EXPECT_EQ(changed.count(), 1);
}

}  // namespace
