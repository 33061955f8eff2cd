#include "Core/HistoryRetention.h"

#include "Core/AppSettings.h"
#include "Data/SamplePredicate.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Platform/Log.h"
#include "Platform/PreferenceStore.h"
#include "Support/CaseName.h"
#include "Support/LogCapture.h"
#include "Support/ManualTimerFactory.h"
#include "Support/RefusedWrites.h"
#include "Support/SavedSamples.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <limits>
#include <ostream>
#include <set>
#include <utility>

// A purge deletes the oldest samples a few at a time, each step saved on its
// own, with the event loop between steps. Whatever the steps' size and
// wherever the cut-off falls, the purge ends with every sample older than
// the cut-off gone and every other one kept.

namespace {

using namespace std::chrono_literals;

constexpr double day = 86400;
constexpr int ticks = 10;
const QString stepTimer = QStringLiteral("historyPurgeStep");

// A sample as the store knows it: its device and its time.
using Stamp = std::pair<QString, qint64>;
using Stamps = std::set<Stamp>;

class PurgeInStepsTest : public ::testing::Test {
protected:
    PurgeInStepsTest()
    {
        settings.setRetentionDays(1);
        // Ten ticks a minute apart, two days old and older. Two devices share
        // each tick's time to the millisecond, a third comes 7 ms later.
        QList<PowerSample> samples;
        for (int tick = 0; tick < ticks; ++tick) {
            samples.append(sample(QStringLiteral("usb.a"), tickTime(tick)));
            samples.append(sample(QStringLiteral("usb.b"), tickTime(tick)));
            samples.append(sample(QStringLiteral("bt.c"), tickTime(tick) + 7ms));
        }
        saveSamples(context(), samples);
    }

    static PowerSample sample(const QString& key, Timestamp time)
    {
        PowerSample sample;
        sample.timestamp = time;
        sample.deviceKey = key;
        sample.deviceName = key;
        sample.inputPower = 5;
        sample.inputPowerSource = DataSource::measured;
        return sample;
    }

    Timestamp tickTime(int tick) const { return addSeconds(now, -2 * day - (ticks - tick) * 60.0); }
    // The tick's time is the cut-off the retention works out at this moment.
    Timestamp momentCutting(Timestamp cutoff) const { return addSeconds(cutoff, day); }

    StoreContext& context() { return container->mainContext(); }

    // Every sample the file holds, read through a connection of its own.
    Stamps stored() const
    {
        const auto reader = StoreContainer::open(path);
        Stamps result;
        for (const auto& sample : reader->mainContext().fetchSampleValues({}))
            result.insert({sample.deviceKey, toMSecs(sample.timestamp)});
        return result;
    }
    static Stamps newerThan(const Stamps& stamps, Timestamp cutoff)
    {
        Stamps result;
        for (const auto& stamp : stamps)
            if (stamp.second >= toMSecs(cutoff))
                result.insert(stamp);
        return result;
    }

    // Runs the steps left one by one, as the event loop would.
    void runSteps()
    {
        while (timers.fireDue(stepTimer)) {}
    }

    QTemporaryDir dir;
    PreferenceStore prefs{dir.filePath(QStringLiteral("prefs.plist"))};
    AppSettings settings{prefs};
    QString path = dir.filePath(QStringLiteral("Ohmcrest.store"));
    std::unique_ptr<StoreContainer> container = StoreContainer::open(path);
    ManualTimerFactory timers;
    Timestamp now = timestampFromMSecs(1'700'000'000'000);
};

struct StepCase {
    const char* name;
    qsizetype samplesPerStep;
    int cutoffTick;
    std::chrono::milliseconds cutoffOffset;  // after that tick's time
};

void PrintTo(const StepCase& step, std::ostream* out) { *out << step.name; }

class PurgeSteps : public PurgeInStepsTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(PurgeSteps, EndWithEverySampleOlderThanTheCutoffGoneAndEveryOtherKept)
{
    const StepCase& c = GetParam();
    const Stamps before = stored();
    ASSERT_EQ(before.size(), std::size_t(3 * ticks));
    const Timestamp cutoff = tickTime(c.cutoffTick) + c.cutoffOffset;
    const Stamps kept = newerThan(before, cutoff);

    HistoryRetention retention(context(), settings, timers);
    retention.setSamplesPerStep(c.samplesPerStep);
    retention.purgeIfNeeded(momentCutting(cutoff));
    const Stamps afterFirst = stored();
    // One step: the oldest ones, as many as a step takes and the other one of the last one's time.
    EXPECT_LE(before.size() - afterFirst.size(), std::size_t(c.samplesPerStep) + 1);
    qint64 newestGone = std::numeric_limits<qint64>::min();
    for (const auto& stamp : before)
        if (!afterFirst.contains(stamp))
            newestGone = std::max(newestGone, stamp.second);
    for (const auto& stamp : afterFirst)
        EXPECT_LE(newestGone, stamp.second) << "a newer sample went first";
    EXPECT_EQ(retention.isPurging(), before.size() - kept.size() > std::size_t(c.samplesPerStep));

    runSteps();
    EXPECT_FALSE(retention.isPurging());
    EXPECT_EQ(stored(), kept);
    EXPECT_FALSE(context().hasChanges());
}

INSTANTIATE_TEST_SUITE_P(Cutoffs, PurgeSteps,
                         ::testing::Values(StepCase{"inside a step, between one time's samples", 4, 6, 3ms},
                                           StepCase{"at a step's border", 3, 4, 0ms},
                                           StepCase{"just after a step's border", 3, 4, 1ms},
                                           StepCase{"one sample a step", 1, 7, 8ms},
                                           StepCase{"before every sample", 4, 0, 0ms},
                                           StepCase{"after every sample", 5, ticks - 1, 8ms},
                                           StepCase{"one step takes them all", 10'000, 6, 7ms}),
                         CaseName());

TEST_F(PurgeInStepsTest, SamplesRecordedBetweenStepsSurviveAndLateOldOnesGo)
{
    const Timestamp cutoff = tickTime(8);
    HistoryRetention retention(context(), settings, timers);
    retention.setSamplesPerStep(2);
    retention.purgeIfNeeded(momentCutting(cutoff));
    ASSERT_TRUE(retention.isPurging());

    // The recorder saves between steps, and may leave one unsaved; an old
    // sample arrives late too.
    const PowerSample recent = sample(QStringLiteral("usb.a"), momentCutting(cutoff));
    const PowerSample unsaved = sample(QStringLiteral("usb.b"), addSeconds(momentCutting(cutoff), 1));
    const PowerSample late = sample(QStringLiteral("usb.late"), tickTime(0) - 1ms);
    ASSERT_TRUE(timers.fireDue(stepTimer));
    saveSamples(context(), {recent, late});
    ASSERT_TRUE(timers.fireDue(stepTimer));
    HistoryRepository(context()).insert({unsaved});
    runSteps();

    ASSERT_FALSE(retention.isPurging());
    Stamps expected;
    for (int tick = 8; tick < ticks; ++tick)
        for (const char* key : {"usb.a", "usb.b"})
            expected.insert({QString::fromLatin1(key), toMSecs(tickTime(tick))});
    for (int tick = 8; tick < ticks; ++tick)
        expected.insert({QStringLiteral("bt.c"), toMSecs(tickTime(tick) + 7ms)});
    expected.insert({recent.deviceKey, toMSecs(recent.timestamp)});
    expected.insert({unsaved.deviceKey, toMSecs(unsaved.timestamp)});
    EXPECT_EQ(stored(), expected);
}

TEST_F(PurgeInStepsTest, AStepTheStoreRefusesIsLoggedLeavesTheRecorderSavingAndIsRetriedSixHoursLater)
{
    const Timestamp cutoff = tickTime(6);
    const Stamps before = stored();
    HistoryRetention retention(context(), settings, timers);
    retention.setSamplesPerStep(3);
    retention.purgeIfNeeded(momentCutting(cutoff));
    ASSERT_TRUE(retention.isPurging());
    const Stamps afterFirst = stored();
    ASSERT_LT(afterFirst.size(), before.size());

    refuseWrites(path, "SampleRecord", "DELETE");
    LogCapture log;
    runSteps();
    EXPECT_FALSE(retention.isPurging()) << "the rest waits for the next purge";
    const auto persistence = log.from(Log::persistence());
    const auto failures = std::count_if(persistence.begin(), persistence.end(), [](const LogLine& line) {
        return line.message.startsWith(QLatin1String("Purga del historial: "))
               && line.message.contains(QStringLiteral("el almacén de datos rechazó el cambio"));
    });
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(stored(), afterFirst) << "the refused step is undone, the one before stays";
    EXPECT_FALSE(context().hasChanges());

    // The recorder's next save is not held back by the refused step.
    const PowerSample recent = sample(QStringLiteral("usb.a"), momentCutting(cutoff));
    EXPECT_NO_THROW(saveSamples(context(), {recent}));
    Stamps withRecent = afterFirst;
    withRecent.insert({recent.deviceKey, toMSecs(recent.timestamp)});
    EXPECT_EQ(stored(), withRecent);

    {
        SQLite::Database db(path.toStdString(), SQLite::OPEN_READWRITE);
        db.exec("DROP TRIGGER refuse_DELETE_SampleRecord");
    }
    retention.purgeIfNeeded(addSeconds(momentCutting(cutoff), HistoryRetention::purgeSpacingSeconds));
    runSteps();
    EXPECT_EQ(stored(), withRecent) << "not due before six hours have passed";

    const Timestamp later = addSeconds(momentCutting(cutoff), HistoryRetention::purgeSpacingSeconds + 1);
    retention.purgeIfNeeded(later);
    runSteps();
    Stamps expected = newerThan(before, addSeconds(later, -day));
    expected.insert({recent.deviceKey, toMSecs(recent.timestamp)});
    EXPECT_EQ(stored(), expected);
}

}  // namespace
