/*
 * Plays ticks into a SampleRecorder and checks where each reading ends up: in the live window of
 * the last hour, in the store, in a device's last-seen time, or nowhere. A test moves the clock,
 * records fresh readings, then looks at recentSamples() and counts stored rows by device key. The
 * live window takes every reading that has something to chart, while the store takes one per
 * device and gap, so the two counts differ on purpose.
 */
#include "Core/SampleRecorder.h"

#include "Core/MonitoringTestSupport.h"
#include "Data/SamplePredicate.h"
#include "Support/SavedSamples.h"

#include <gtest/gtest.h>

#include <QSignalSpy>

using namespace MonitoringTest;

namespace {

// A recorder over an in-memory store and a hand-set clock; each record()
// call plays one tick at the clock's time.
class SampleRecorderTest : public ::testing::Test {
protected:
    // The clock is read here and in meter(), so a reading built in the argument list has the time
    // of its own tick.
    void record(const QList<DeviceReading>& fresh, double refreshInterval = 5,
                const SampleRecorder::DeviceList& devices = std::nullopt)
    {
        recorder.record(fresh, clock.now(), refreshInterval, devices);
    }
    // The key doubles as the device name. With neither watts nor level the reading has nothing to
    // chart.
    DeviceReading meter(const QString& key, std::optional<double> watts, std::optional<double> level = std::nullopt)
    {
        return reading(QStringLiteral("usb.devices"), key, key, watts, level, clock.now());
    }
    qsizetype storedOf(const QString& key)
    {
        SamplePredicate predicate;
        predicate.deviceKey = key;
        return context.fetchCount<SampleRecord>(predicate);
    }
    // Saved at once, so that hasChanges() later in a test speaks of the recorder's changes and not
    // of this insert.
    std::shared_ptr<DeviceRecord> addDevice(const QString& name, const QString& sourceKey)
    {
        auto record = std::make_shared<DeviceRecord>(name, QString(), QString(), DeviceCategory::smartphone, sourceKey,
                                                     clock);
        context.insert(record);
        context.save();
        return record;
    }

    // The context is a reference into the container, and the recorder is built from the context
    // and the clock, so the order of these members matters.
    std::unique_ptr<StoreContainer> container = StoreContainer::openInMemory();
    StoreContext& context = container->mainContext();
    ManualClock clock;
    SampleRecorder recorder{context, clock};
};

}  // namespace

TEST_F(SampleRecorderTest, TheStoreThrottleIsTheLargerOfThirtySecondsAndTheInterval)
{
    struct Case {
        double interval;
        double gap;
        int stored;
    };
    // A sample is due half a second before the full gap: from 29.5 s for an interval of 5, and
    // from 59.5 s for one of 60. Intervals of 0 and -5 fall under the 30 s minimum and behave like
    // 5.
    const Case cases[] = {
        {5, 29.499, 1}, {5, 29.5, 2}, {60, 59.499, 1}, {60, 59.5, 2}, {0, 29.5, 2}, {-5, 29.499, 1},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.interval << " s, then " << c.gap << " s later");
        // The throttle counts per device, so a key of its own keeps each case clear of the samples
        // of the one before, although recorder and clock are shared.
        const QString key = QStringLiteral("meter.case") + QString::number(index++);
        record({meter(key, 5.0)}, c.interval);
        clock.advance(c.gap);
        record({meter(key, 5.0)}, c.interval);
        EXPECT_EQ(storedOf(key), c.stored);
    }
    // The six cases span about 237 s in all, so none of the twelve samples has aged out of the
    // hour.
    EXPECT_EQ(recorder.recentSamples().size(), qsizetype(2 * std::size(cases))) << "the live window keeps every one";
    EXPECT_FALSE(context.hasChanges());
}

TEST_F(SampleRecorderTest, EveryKeptSampleGoesLiveWhileTheStoreGetsOnePerGapPerDevice)
{
    record({meter("meter.A", 30.0)});
    clock.advance(5);
    record({meter("meter.A", 30.0)});
    // These ticks fall at 10, 15, 20, 25 and 30 s.
    for (int i = 0; i < 5; ++i) {
        clock.advance(5);
        record({meter("meter.A", 30.0), meter("meter.B", std::nullopt, 40.0)});
    }
    // A stored at 0 and 30 s; B, first seen at 10 s, at 10 s only.
    EXPECT_EQ(storedOf("meter.A"), 2);
    EXPECT_EQ(storedOf("meter.B"), 1);
    clock.advance(10);  // 40 s: B is due again from 39.5 s, A only from 59.5 s
    record({meter("meter.A", 30.0), meter("meter.B", std::nullopt, 40.0)});
    EXPECT_EQ(storedOf("meter.A"), 2);
    EXPECT_EQ(storedOf("meter.B"), 2);
    // Eight of meter.A (at 0, 5, 10 to 30 and 40 s) and six of meter.B (at 10 to 30 and 40 s).
    EXPECT_EQ(recorder.recentSamples().size(), 8 + 6);
}

TEST_F(SampleRecorderTest, AReadingWithNothingToChartIsNeitherLiveNorStoredButStillAnnounced)
{
    QSignalSpy spy(&recorder, &SampleRecorder::recentSamplesChanged);
    record({meter("usb.B", std::nullopt)});
    EXPECT_TRUE(recorder.recentSamples().isEmpty());
    EXPECT_EQ(storedOf("usb.B"), 0);
    EXPECT_EQ(spy.count(), 1) << "observers hear of the recording even when nothing was kept";
}

TEST_F(SampleRecorderTest, TheLiveWindowLoadsAndKeepsTheLastHour)
{
    PowerSample old;
    // One second beyond the hour, so loadRecent() must leave it out.
    old.timestamp = addSeconds(clock.now(), -3601);
    old.deviceKey = QStringLiteral("usb.old");
    old.inputPower = 5;
    PowerSample recent = old;
    recent.timestamp = addSeconds(clock.now(), -100);
    recent.deviceKey = QStringLiteral("usb.recent");
    saveSamples(context, {old, recent});

    recorder.loadRecent();
    ASSERT_EQ(recorder.recentSamples().size(), 1);
    EXPECT_EQ(recorder.recentSamples()[0].deviceKey, QStringLiteral("usb.recent"));

    // The loaded sample is now exactly 3600 s old and still counts. One second later, at 3601 s,
    // it goes, and the two live samples are what is left.
    clock.advance(3500);
    record({meter("usb.live", 30.0)});
    EXPECT_EQ(recorder.recentSamples().size(), 2);
    clock.advance(1);
    record({meter("usb.live", 31.0)});
    ASSERT_EQ(recorder.recentSamples().size(), 2) << "the loaded sample aged out";
    EXPECT_EQ(recorder.recentSamples()[0].deviceKey, QStringLiteral("usb.live"));
}

TEST_F(SampleRecorderTest, ClearingTheLiveWindowDropsEverySampleAndLaterTicksStartAfresh)
{
    record({meter("usb.live", 30.0)});
    ASSERT_EQ(recorder.recentSamples().size(), 1);

    QSignalSpy spy(&recorder, &SampleRecorder::recentSamplesChanged);
    recorder.clearRecent();
    EXPECT_TRUE(recorder.recentSamples().isEmpty());
    EXPECT_EQ(spy.count(), 1);
    recorder.clearRecent();
    EXPECT_EQ(spy.count(), 1) << "an empty window has nothing to announce";

    // Only 5 s after the last sample: within the store's gap, but the live window has no such
    // limit.
    clock.advance(5);
    record({meter("usb.live", 31.0)});
    ASSERT_EQ(recorder.recentSamples().size(), 1);
    EXPECT_EQ(recorder.recentSamples()[0].inputPower, 31.0);
}

TEST_F(SampleRecorderTest, LastSeenTimesAreWrittenAtMostOncePerMinute)
{
    struct Case {
        double secondTick;
        bool writesAgain;
    };
    for (const auto& c : {Case{60, false}, Case{60.5, true}}) {
        SCOPED_TRACE(c.secondTick);
        // A new recorder and a new key for each case, so the minute counted in one cannot carry
        // over into the next.
        SampleRecorder fresh(context, clock);
        const QString key = QStringLiteral("usb.") + QString::number(c.secondTick);
        auto device = addDevice(QStringLiteral("iPhone"), key);
        auto phone = meter(key, std::nullopt, 40.0);
        phone.symbolName = QStringLiteral("iphone");
        const Timestamp first = clock.now();
        fresh.record({phone}, first, 5, QList{device});
        EXPECT_EQ(device->lastSeenAt(), first);
        EXPECT_EQ(device->symbolName(), QStringLiteral("iphone"));
        EXPECT_FALSE(context.hasChanges());

        clock.advance(c.secondTick);
        // The reading still has the first tick's time, while the time expected below is the
        // clock's: last seen is taken from the tick, not from the reading.
        fresh.record({phone}, clock.now(), 5, QList{device});
        // Both gaps are past the 30 s throttle, so two samples are stored either way. Only the
        // last-seen time waits for more than a minute: at 60 s the first time stays, at 60.5 s it
        // is replaced.
        EXPECT_EQ(storedOf(key), 2);
        EXPECT_EQ(device->lastSeenAt(), c.writesAgain ? clock.now() : first);
    }
}

TEST_F(SampleRecorderTest, LastSeenIsLeftAloneWhenNoSampleIsStored)
{
    auto device = addDevice(QStringLiteral("iPad"), QStringLiteral("usb.B"));
    device->setSymbolName(QStringLiteral("mío"));
    context.save();
    auto tablet = meter("usb.B", std::nullopt);
    tablet.symbolName = QStringLiteral("ipad");
    record({tablet}, 5, QList{device});
    EXPECT_FALSE(device->lastSeenAt());

    // The first tick stored nothing and so started no gap; after just 15 s this sample is stored
    // and sets the time.
    clock.advance(15);
    record({meter("usb.B", 3.0)}, 5, QList{device});
    EXPECT_EQ(device->lastSeenAt(), clock.now());
    EXPECT_EQ(device->symbolName(), QStringLiteral("mío")) << "a symbol of its own is kept";
}

TEST_F(SampleRecorderTest, AHandEnteredLevelIsStoredOutsideTheThrottleAndTheLiveWindow)
{
    auto bank = std::make_shared<DeviceRecord>(QStringLiteral("Power bank"), QString(), QString(),
                                               DeviceCategory::powerBank, std::nullopt, clock);
    context.insert(bank);
    context.save();
    // Both levels are entered at the same clock time, and both must be stored. The device has no
    // source key, so its rows are counted under readingKey().
    recorder.recordManualLevel(*bank, 40.0);
    recorder.recordManualLevel(*bank, 35.0);
    EXPECT_EQ(bank->manualBatteryLevel(), 35.0);
    EXPECT_EQ(bank->manualUpdatedAt(), clock.now());
    EXPECT_EQ(storedOf(bank->readingKey()), 2);
    EXPECT_TRUE(recorder.recentSamples().isEmpty());

    recorder.recordManualLevel(*bank, std::nullopt);
    EXPECT_FALSE(bank->manualBatteryLevel());
    EXPECT_EQ(storedOf(bank->readingKey()), 2) << "clearing stores no sample";
    EXPECT_FALSE(context.hasChanges());
}
