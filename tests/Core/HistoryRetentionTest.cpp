/*
 * Checks when old samples are purged and which records a purge must spare. Tests store samples at
 * chosen ages, call purgeIfNeeded with a time they set themselves, and count what is left per
 * device key. A HistoryRetention remembers its last purge, so the spacing test keeps one object
 * for its whole run, while the others use a new one whose first call isn't held back.
 */
#include "Core/HistoryRetention.h"

#include "Core/AppSettings.h"
#include "Data/AlertEventRecord.h"
#include "Data/SamplePredicate.h"
#include "Data/SampleRecord.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Domain/Models/AlertTrigger.h"
#include "Domain/Models/Clock.h"
#include "Platform/PreferenceStore.h"
#include "Support/SavedSamples.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <climits>

namespace {

constexpr double day = 86400;

// A retention over an in-memory store and settings in a temporary file, its
// ticks dated by hand.
class HistoryRetentionTest : public ::testing::Test {
protected:
    // The age counts back from the current value of now, so a test that has moved now gets a later
    // timestamp for the same age.
    void storeSampleAged(double seconds, const QString& key)
    {
        PowerSample sample;
        sample.timestamp = addSeconds(now, -seconds);
        sample.deviceKey = key;
        sample.deviceName = key;
        sample.inputPower = 5;
        sample.inputPowerSource = DataSource::measured;
        saveSamples(context, {sample});
    }
    qsizetype samplesOf(const QString& key)
    {
        SamplePredicate predicate;
        predicate.deviceKey = key;
        return context.fetchCount<SampleRecord>(predicate);
    }

    // The order of these members matters: prefs needs dir, settings needs prefs, and context
    // refers into container. They are built from top to bottom and destroyed in reverse.
    QTemporaryDir dir;
    PreferenceStore prefs{dir.filePath(QStringLiteral("prefs.plist"))};
    AppSettings settings{prefs};
    std::unique_ptr<StoreContainer> container = StoreContainer::openInMemory();
    StoreContext& context = container->mainContext();
    Timestamp now = timestampFromMSecs(1'700'000'000'000);
};

}  // namespace

TEST_F(HistoryRetentionTest, PurgesAtTheFirstTickThenOnlyAfterMoreThanSixHours)
{
    settings.setRetentionDays(90);
    HistoryRetention retention(context, settings);
    // With 90 days kept, 91 days is past the limit and 89 is within it.
    storeSampleAged(91 * day, QStringLiteral("usb.old"));
    storeSampleAged(89 * day, QStringLiteral("usb.kept"));
    retention.purgeIfNeeded(now);
    EXPECT_EQ(samplesOf(QStringLiteral("usb.old")), 0);
    EXPECT_EQ(samplesOf(QStringLiteral("usb.kept")), 1);

    storeSampleAged(91 * day, QStringLiteral("usb.old"));
    // A step of exactly the spacing must not purge and half a second more must, so the comparison
    // is strict.
    now = addSeconds(now, HistoryRetention::purgeSpacingSeconds);
    retention.purgeIfNeeded(now);
    EXPECT_EQ(samplesOf(QStringLiteral("usb.old")), 1) << "exactly 6 h later: not yet";
    now = addSeconds(now, 0.5);
    retention.purgeIfNeeded(now);
    EXPECT_EQ(samplesOf(QStringLiteral("usb.old")), 0);
}

TEST_F(HistoryRetentionTest, ARetentionOfNoDaysOrOfAbsurdlyManyNeverEmptiesTheHistory)
{
    // With these settings even the 400-day-old sample stays. INT_MAX days is about 1.9e14 seconds,
    // far beyond int, so a cutoff worked out in int would overflow.
    for (const int days : {0, -1, INT_MIN, INT_MAX}) {
        SCOPED_TRACE(days);
        settings.setRetentionDays(days);
        HistoryRetention retention(context, settings);
        // The rounds share one store, so the day count in the key keeps each round's samples apart
        // from the others'.
        const QString recent = QStringLiteral("usb.") + QString::number(days);
        const QString old = QStringLiteral("usb.old") + QString::number(days);
        storeSampleAged(1, recent);
        storeSampleAged(400 * day, old);
        retention.purgeIfNeeded(now);
        EXPECT_EQ(samplesOf(recent), 1);
        EXPECT_EQ(samplesOf(old), 1);
    }
}

TEST_F(HistoryRetentionTest, AlertEventsAreNeverPurged)
{
    settings.setRetentionDays(1);
    // Thirty days old against a retention of one day, so a purge that judged alerts by age would
    // remove it.
    const AlertTrigger trigger{AlertKind::lowBattery, "usb.A", "iPhone", "iPhone está al 5 %.",
                               addSeconds(now, -30 * day)};
    context.insert(std::make_shared<AlertEventRecord>(trigger));
    context.save();
    HistoryRetention(context, settings).purgeIfNeeded(now);
    EXPECT_EQ(context.fetchCount<AlertEventRecord>(), 1);
}
