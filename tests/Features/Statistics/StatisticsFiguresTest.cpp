/*
 * Checks how a statistics period becomes a pair of time ranges, how long a gap between samples may
 * be, and how one list of samples is split and summed into the figures of both ranges. The path is
 * window, then compute: compute receives the samples of the whole window and hands each half to
 * StatisticsCalculator, whose direct results serve as the expected values. The ranges share an
 * instant, which several tests have to allow for. Times are counted from a fixed base, so nothing
 * depends on the clock.
 */
#include "Features/Statistics/StatisticsFigures.h"

#include "Domain/Services/StatisticsCalculator.h"
#include "Features/Support/ScreenRulesSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ScreenRulesSupport;

namespace {

// In seconds, the unit addSeconds takes.
constexpr qint64 day = 86'400;
const Timestamp base = timestampFromMSecs(1'700'000'000'000);

TEST(StatisticsPeriod, RawValuesLabelsAndLengths)
{
    EXPECT_EQ(StatisticsPeriods::all.size(), 3u);
    EXPECT_EQ(StatisticsPeriods::label(StatisticsPeriod::week), QStringLiteral("7 días"));
    EXPECT_EQ(StatisticsPeriods::label(StatisticsPeriod::month), QStringLiteral("30 días"));
    EXPECT_EQ(StatisticsPeriods::label(StatisticsPeriod::quarter), QStringLiteral("90 días"));
    EXPECT_EQ(StatisticsPeriods::seconds(StatisticsPeriod::week), 604800.0);
    EXPECT_EQ(StatisticsPeriods::seconds(StatisticsPeriod::month), 2592000.0);
    EXPECT_EQ(StatisticsPeriods::seconds(StatisticsPeriod::quarter), 7776000.0);
    // The raw value is the number of days. Other numbers, 14 and 0 here, give nullopt and are not
    // moved to the nearest period.
    EXPECT_EQ(StatisticsPeriods::fromRawValue(30), StatisticsPeriod::month);
    EXPECT_EQ(StatisticsPeriods::fromRawValue(14), std::nullopt);
    EXPECT_EQ(StatisticsPeriods::fromRawValue(0), std::nullopt);
}

TEST(StatisticsLoad, WindowIsThePeriodAndTheOneBeforeIt)
{
    const Timestamp now = addSeconds(base, 100 * day);
    const StatisticsWindow w = StatisticsLoad::window(now, StatisticsPeriod::week);
    EXPECT_EQ(w.current, (TimeRange{addSeconds(now, -7 * day), now}));
    // The earlier period ends at the instant the current one begins: with now at day 100, a week
    // gives days 86 to 93 and 93 to 100.
    EXPECT_EQ(w.previous, (TimeRange{addSeconds(now, -14 * day), addSeconds(now, -7 * day)}));
    EXPECT_EQ(w.whole(), (TimeRange{addSeconds(now, -14 * day), now}));
    EXPECT_EQ(StatisticsLoad::window(now, StatisticsPeriod::quarter).previous.lower, addSeconds(now, -180 * day));
}

TEST(StatisticsLoad, MaxGapIsTheLargerOf120SecondsAndFourIntervals)
{
    // Four intervals of 5 s are only 20 s, so the floor of 120 s holds; 30 s meets it exactly and
    // 60 s passes it with 240. An interval that is not a number falls back to the floor.
    EXPECT_EQ(StatisticsLoad::maxGap(5), 120);
    EXPECT_EQ(StatisticsLoad::maxGap(30), 120);
    EXPECT_EQ(StatisticsLoad::maxGap(60), 240);
    EXPECT_EQ(StatisticsLoad::maxGap(std::nan("")), 120);
}

// Two devices every 60 s over both periods of a week window.
QList<PowerSample> twoWeeks(Timestamp now)
{
    QList<PowerSample> samples;
    const qint64 first = -14 * day;
    // Both ends are included, so there are 20,161 instants with two samples each, and one instant
    // falls exactly where the two weeks meet.
    for (qint64 t = first; t <= 0; t += 60) {
        for (const char* name : {"Mac", "Phone"}) {
            // t is never positive, so t % 7 runs from -6 to 0 and the Mac stays between 24 and 30
            // W. Steps of 60 s visit all seven remainders in turn, which makes the average 27 W.
            PowerSample s = sample(0, QString::fromLatin1(name), name[0] == 'M' ? 30.0 + (t % 7) : 5.0);
            s.timestamp = addSeconds(now, double(t));
            s.chargingState = ChargingState::charging;
            samples.append(s);
        }
    }
    return samples;
}

TEST(StatisticsLoad, SplitsTheReadIntoBothPeriods)
{
    const Timestamp now = addSeconds(base, 30 * day);
    const StatisticsWindow w = StatisticsLoad::window(now, StatisticsPeriod::week);
    const QList<PowerSample> samples = twoWeeks(now);
    QList<PowerSample> current, previous;
    // Two separate ifs and no else, because both ranges include their ends. The instant seven days
    // before now holds one sample of each device, hence the 2 added in the check below.
    for (const PowerSample& s : samples) {
        if (w.current.contains(s.timestamp))
            current.append(s);
        if (w.previous.contains(s.timestamp))
            previous.append(s);
    }
    // The samples stamped where the periods meet belong to both.
    ASSERT_EQ(current.size() + previous.size(), samples.size() + 2);

    const QTimeZone zone("Europe/Madrid");
    // The halves picked by hand above are summed on their own further down with the same gap and
    // zone, so any sample put on the wrong side shows up as a difference.
    const StatisticsFigures figures = StatisticsLoad::compute(samples, w, 120, zone);
    EXPECT_TRUE(figures.hasData);
    EXPECT_EQ(figures.current, StatisticsCalculator::summary(current, 120, w.current));
    ASSERT_TRUE(figures.previous);
    EXPECT_EQ(*figures.previous, StatisticsCalculator::summary(previous, 120, w.previous));
    EXPECT_EQ(figures.distribution, StatisticsCalculator::distribution(current, 120));
    EXPECT_EQ(figures.daily, StatisticsCalculator::dailyEnergy(current, 120, zone));
    ASSERT_EQ(figures.distribution.size(), 2);
    EXPECT_EQ(figures.distribution[0].deviceName, QStringLiteral("Mac"));
    // The Mac draws 27 W on average (30 W less 0 to 6 W), the phone 5 W.
    EXPECT_NEAR(figures.current.energy->wattHours, 7 * 24 * (27.0 + 5.0), 1.0);
}

TEST(StatisticsLoad, OnlyTheCurrentPeriod)
{
    const Timestamp now = addSeconds(base, 30 * day);
    const StatisticsWindow w = StatisticsLoad::window(now, StatisticsPeriod::week);
    QList<PowerSample> samples = twoWeeks(now);
    // `<=` also removes the samples at the shared instant; they belong to the earlier period too
    // and would leave it with data.
    samples.erase(std::remove_if(samples.begin(), samples.end(),
                                 [&](const PowerSample& s) { return s.timestamp <= w.previous.upper; }),
                  samples.end());
    const StatisticsFigures figures = StatisticsLoad::compute(samples, w, 120, QTimeZone::utc());
    EXPECT_TRUE(figures.hasData);
    EXPECT_EQ(figures.previous, std::nullopt);
    EXPECT_FALSE(figures.daily.isEmpty());
}

TEST(StatisticsLoad, OnlyThePreviousPeriod)
{
    const Timestamp now = addSeconds(base, 30 * day);
    const StatisticsWindow w = StatisticsLoad::window(now, StatisticsPeriod::week);
    QList<PowerSample> samples = twoWeeks(now);
    // `>=` for the same reason from the other side: a sample on the lower end would count as
    // current data.
    samples.erase(std::remove_if(samples.begin(), samples.end(),
                                 [&](const PowerSample& s) { return s.timestamp >= w.current.lower; }),
                  samples.end());
    const StatisticsFigures figures = StatisticsLoad::compute(samples, w, 120, QTimeZone::utc());
    // hasData speaks of the current period alone, so it is false even though the earlier one has
    // figures.
    EXPECT_FALSE(figures.hasData);
    EXPECT_TRUE(figures.previous);
    EXPECT_TRUE(figures.distribution.isEmpty());
    EXPECT_TRUE(figures.daily.isEmpty());
    // The summary of an empty period is still there.
    EXPECT_EQ(figures.current, StatisticsCalculator::summary({}, 120, w.current));
}

TEST(StatisticsLoad, SamplesOutsideTheWindowAreLeftOut)
{
    const Timestamp now = addSeconds(base, 30 * day);
    const StatisticsWindow w = StatisticsLoad::window(now, StatisticsPeriod::week);
    PowerSample early = sample(0, QStringLiteral("Mac"), 20);
    // One second outside, as a sample exactly on either end of the window would be counted.
    early.timestamp = addSeconds(w.previous.lower, -1);
    PowerSample late = sample(0, QStringLiteral("Mac"), 20);
    late.timestamp = addSeconds(now, 1);
    const StatisticsFigures figures = StatisticsLoad::compute({early, late}, w, 120, QTimeZone::utc());
    EXPECT_FALSE(figures.hasData);
    EXPECT_EQ(figures.previous, std::nullopt);
}

// The screen reads device by device, the store's own order: the figures are
// those of the same samples in time order.
TEST(StatisticsLoad, DeviceByDeviceGivesTheFiguresOfTimeOrder)
{
    const Timestamp now = addSeconds(base, 30 * day);
    const StatisticsWindow w = StatisticsLoad::window(now, StatisticsPeriod::week);
    const QList<PowerSample> byTime = twoWeeks(now);
    QList<PowerSample> byDevice = byTime;
    // The stable sort keeps time order within each device, so the list runs through one device
    // from start to end and then through the next.
    std::stable_sort(byDevice.begin(), byDevice.end(),
                     [](const PowerSample& a, const PowerSample& b) { return a.deviceKey < b.deviceKey; });
    // twoWeeks alternates the devices at each instant; if sorting changed nothing, the comparison
    // below would prove nothing.
    ASSERT_NE(byDevice, byTime);
    const QTimeZone zone("Europe/Madrid");
    const StatisticsFigures fromDevices = StatisticsLoad::compute(byDevice, w, 120, zone);
    ASSERT_TRUE(fromDevices.previous);
    EXPECT_EQ(fromDevices, StatisticsLoad::compute(byTime, w, 120, zone));
}

}  // namespace
