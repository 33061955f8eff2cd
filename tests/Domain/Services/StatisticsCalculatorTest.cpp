/*
 * Checks the statistics drawn from power samples: the period summary, charging sessions, each
 * device's share, energy per local day, and the thinning of a curve to fewer points. Rows written
 * as `SampleFields` become samples through `samples`, and the expected figures are worked out by
 * hand or taken from `EnergyCalculator`, so that both calculators must keep to the same rules.
 * Samples are grouped by device and put in time order before stretches or runs are formed, which
 * is why several inputs are given shuffled.
 */
#include "Domain/Services/StatisticsCalculator.h"

#include "Domain/Services/EnergyCalculator.h"

#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <ostream>

namespace {

constexpr qint64 t0 = 1'700'000'000'000;  // ms, 2023-11-14T22:13:20Z

Timestamp at(double seconds) { return timestampFromMSecs(t0 + qint64(seconds * 1000)); }

// The member order is the column order of the rows in the tests, so moving a member changes what
// they mean. A `{}` in the state column value-initialises the enum; the default here applies only
// when the column is left off.
struct SampleFields {
    double seconds;
    std::optional<double> watts;
    ChargingState state = ChargingState::unknown;
    QString key = QStringLiteral("mac.internal");
    DataSource source = DataSource::measured;
};

PowerSample sample(const SampleFields& fields)
{
    PowerSample s;
    s.timestamp = at(fields.seconds);
    s.deviceKey = fields.key;
    s.deviceName = fields.key + QStringLiteral(" name");
    s.inputPower = fields.watts;
    s.inputPowerSource = fields.source;
    s.chargingState = fields.state;
    return s;
}

QList<PowerSample> samples(std::initializer_list<SampleFields> rows)
{
    QList<PowerSample> list;
    for (const auto& fields : rows)
        list.append(sample(fields));
    return list;
}

const QString mac = QStringLiteral("mac.internal");
constexpr auto charging = ChargingState::charging;
constexpr auto discharging = ChargingState::discharging;
constexpr auto full = ChargingState::full;
constexpr auto notCharging = ChargingState::connectedNotCharging;

}  // namespace

// --- summary

TEST(StatisticsSummary, EmptyInput) { EXPECT_EQ(StatisticsCalculator::summary({}, 120, std::nullopt), PowerSummary{}); }

// The floor is exclusive: 0.5 W itself is left out of the average, so 12 W stands alone. The peak
// and the count take the idle draws as well.
TEST(StatisticsSummary, AverageLeavesOutIdleDrawsButPeakTakesAll)
{
    auto summary = StatisticsCalculator::summary(samples({{0, 0.3}, {10, 0.5}, {20, 12}}), 120, std::nullopt);
    EXPECT_EQ(summary.averagePower, 12);
    EXPECT_EQ(summary.peakPower, 12);
    EXPECT_EQ(summary.realSampleCount, 3);

    summary = StatisticsCalculator::summary(samples({{0, 0.2}, {10, 0.2, {}, mac, DataSource::estimated}}), 120,
                                            std::nullopt);
    EXPECT_FALSE(summary.averagePower);
    EXPECT_EQ(summary.peakPower, 0.2);
    EXPECT_EQ(summary.realSampleCount, 1);
}

TEST(StatisticsSummary, EarliestOfEqualPeaksGivesThePeakTime)
{
    auto summary = StatisticsCalculator::summary(samples({{300, 30}, {0, 30}, {100, 5}}), 120, std::nullopt);
    EXPECT_EQ(summary.peakPower, 30);
    EXPECT_EQ(summary.peakDate, at(0));

    // Across devices too: device a, whose samples begin first, reaches the
    // peak after device b does.
    summary = StatisticsCalculator::summary(
        samples(
            {{0, 5, {}, QStringLiteral("a")}, {300, 30, {}, QStringLiteral("a")}, {200, 30, {}, QStringLiteral("b")}}),
        120, std::nullopt);
    EXPECT_EQ(summary.peakPower, 30);
    EXPECT_EQ(summary.peakDate, at(200));
}

// A stretch belongs to the state of the sample that opens it. From 0 to 120 s the state is
// charging, and from 120 s on it is full, which counts as connected but not as charging. With the
// last sample at 400 s that stretch lasts 280 s, over the limit, and is dropped, leaving 120 s.
TEST(StatisticsSummary, EarlierSampleStateDecidesEachStretch)
{
    struct Case {
        double lastSeconds;
        double connected;
        double charging;
    };
    for (const Case c : {Case{180, 180, 120}, Case{400, 120, 120}}) {
        SCOPED_TRACE(c.lastSeconds);
        // Given newest first: each device's samples are put in time order.
        const auto summary = StatisticsCalculator::summary(samples({{c.lastSeconds, std::nullopt, discharging},
                                                                    {120, std::nullopt, full},
                                                                    {60, std::nullopt, charging},
                                                                    {0, std::nullopt, charging}}),
                                                           120, std::nullopt);
        EXPECT_EQ(summary.connectedSeconds, c.connected);
        EXPECT_EQ(summary.chargingSeconds, c.charging);
        EXPECT_EQ(summary.realSampleCount, 0);
    }

    const auto notChargingTime = StatisticsCalculator::summary(samples({{0, 5, notCharging},
                                                                        {60, 5, notCharging},
                                                                        {0, 5, charging, QStringLiteral("b")},
                                                                        {60, 5, discharging, QStringLiteral("b")}}),
                                                               120, std::nullopt);
    // Times add up over devices: 60 s not charging on one and 60 s charging on the other. Device
    // b's last state opens no stretch, so discharging takes nothing away.
    EXPECT_EQ(notChargingTime.connectedSeconds, 120);
    EXPECT_EQ(notChargingTime.chargingSeconds, 60);
}

TEST(StatisticsSummary, EnergyAndSessionsComeFromTheSameRules)
{
    const auto input = samples({{0, 10, charging},
                                {60, 20, charging},
                                {120, 20, discharging},
                                {0, 5, charging, QStringLiteral("b")},
                                {30, 5, charging, QStringLiteral("b")}});
    const TimeRange range{at(0), at(600)};
    const auto summary = StatisticsCalculator::summary(input, 120, range);
    EXPECT_EQ(summary.energy, EnergyCalculator::integrateByDevice(input, 120, range));
    ASSERT_EQ(summary.sessions.size(), 1);  // device b's run is shorter than 60 s
    EXPECT_EQ(summary.sessions[0].deviceKey, QStringLiteral("mac.internal"));
    EXPECT_EQ(summary.sessions, StatisticsCalculator::sessions(input, 120, 60));
}

namespace {

// Three devices every 30 s, partly at the same times, with watts whose sums
// depend on the order they are added in; two reach the same peak, the
// device whose key sorts first the later.
QList<PowerSample> threeDevicesInTimeOrder()
{
    QList<PowerSample> list;
    for (int i = 0; i < 40; ++i) {
        const double t = 30.0 * i;
        // `fmod` keeps the watts from 3 up to just under 9, so the 9.5 W set below is the sole
        // peak value, and even 0.7 times the lowest stays above the 0.5 W floor.
        const double watts = 3 + std::fmod(0.618034 * i, 6.0);
        list.append(sample({t, i == 30 ? 9.5 : watts, i < 25 ? charging : full, QStringLiteral("a.mac")}));
        if (i >= 5)
            list.append(
                sample({t, i == 8 ? 9.5 : watts * 0.7, i < 20 ? charging : notCharging, QStringLiteral("b.phone")}));
        // Skipping an entry now and then leaves 60 s between two samples of this device, within
        // the limit of 120 s. The offset of 15 s keeps the list in time order, between this step
        // and the next.
        if (i < 30 && i % 7 != 3)
            list.append(sample({t + 15, watts * 0.9, charging, QStringLiteral("c.watch")}));
    }
    return list;
}

struct OrderCase {
    const char* name;
    std::function<QList<PowerSample>(QList<PowerSample>)> arrange;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

QList<PowerSample> byKey(QList<PowerSample> list, bool descending)
{
    // The sort has to be stable: it must move whole devices and leave each one's samples in time
    // order.
    std::stable_sort(list.begin(), list.end(), [descending](const PowerSample& a, const PowerSample& b) {
        // Swapping the operands keeps the order strict. Negating `a < b` would call equal keys
        // smaller than each other, which the sort does not allow.
        return descending ? b.deviceKey < a.deviceKey : a.deviceKey < b.deviceKey;
    });
    return list;
}

class SummaryLayout : public ::testing::TestWithParam<OrderCase> {};

}  // namespace

// However the devices' samples are laid out, the same summary, to the last
// digit; its power figures are those of all the samples' powers.
TEST_P(SummaryLayout, GivesTheSameSummaryWhateverTheLayout)
{
    const QList<PowerSample> inTime = threeDevicesInTimeOrder();
    const QList<PowerSample> input = GetParam().arrange(inTime);
    const TimeRange range{at(0), at(1200)};
    const PowerSummary summary = StatisticsCalculator::summary(input, 120, range);
    EXPECT_EQ(summary, StatisticsCalculator::summary(inTime, 120, range));

    // Every sample is measured, and above the idle floor.
    double wattsSum = 0;
    for (const PowerSample& s : inTime)
        wattsSum += s.inputPower.value();
    EXPECT_EQ(summary.realSampleCount, inTime.size());
    EXPECT_EQ(summary.peakPower, 9.5);
    // Device b reaches the peak first, though device a's samples begin earlier.
    EXPECT_EQ(summary.peakDate, at(8 * 30));
    ASSERT_TRUE(summary.averagePower);
    // Adding doubles in another order can round differently, hence the small tolerance for a sum
    // taken here in time order.
    EXPECT_DOUBLE_EQ(*summary.averagePower, wattsSum / double(inTime.size()));
    EXPECT_EQ(summary.energy, EnergyCalculator::integrateByDevice(inTime, 120, range));
    EXPECT_FALSE(summary.sessions.isEmpty());
    EXPECT_EQ(summary.sessions, StatisticsCalculator::sessions(inTime, 120, 60));
}

INSTANTIATE_TEST_SUITE_P(Layouts, SummaryLayout,
                         ::testing::Values(OrderCase{"in time order", [](QList<PowerSample> list) { return list; }},
                                           OrderCase{"device by device",
                                                     [](QList<PowerSample> list) { return byKey(list, false); }},
                                           OrderCase{"devices in reverse key order",
                                                     [](QList<PowerSample> list) { return byKey(list, true); }}),
                         PrintedName());

// The run ends at its last charging sample, at 60 s, and not at the 90 s sample that stops it. It
// lasts exactly the minimum, which is enough; with the last charging sample at 59 s it is dropped.
// The energy is 450 + 750 = 1200 Ws.
TEST(StatisticsSessions, RunMustLastTheMinimum)
{
    auto sessions = StatisticsCalculator::sessions(
        samples({{0, 10, charging}, {30, 20, charging}, {60, 30, charging}, {90, 40, discharging}}), 120, 60);
    ASSERT_EQ(sessions.size(), 1);
    const ChargingSession& session = sessions[0];
    EXPECT_EQ(session.start, at(0));
    EXPECT_EQ(session.end, at(60));
    EXPECT_EQ(session.deviceName, QStringLiteral("mac.internal name"));
    EXPECT_EQ(session.peakPower, 30);
    EXPECT_EQ(session.averagePower, 20);
    // The discharging sample joins nothing, so it adds no energy.
    EXPECT_EQ(session.energy, (EnergyResult{(15.0 * 30 + 25.0 * 30) / 3600, 60, 60, 3}));

    sessions = StatisticsCalculator::sessions(
        samples({{0, 10, charging}, {30, 20, charging}, {59, 30, charging}, {90, 40, discharging}}), 120, 60);
    EXPECT_TRUE(sessions.isEmpty());
}

// The 240 s up to the last sample exceed the limit, so that sample starts a run of its own, which
// lasts 0 s and is dropped for the 60 s minimum.
TEST(StatisticsSessions, GapClosesTheRun)
{
    const auto sessions = StatisticsCalculator::sessions(
        samples({{0, 10, charging}, {60, 10, charging}, {300, 10, charging}}), 120, 60);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].start, at(0));
    EXPECT_EQ(sessions[0].end, at(60));

    // A zero minimum lets a lone sample make a session of 0 s.
    EXPECT_EQ(StatisticsCalculator::sessions(samples({{0, 10, charging}, {300, 10, charging}}), 120, 0).size(), 2);
}

// Levels need no real source, unlike power: a manual start and an estimated end are taken as they
// are. The middle sample has no level and does no harm.
TEST(StatisticsSessions, LevelsOfFirstAndLastWhateverTheirSource)
{
    auto input = samples({{0, 10, charging}, {60, 10, charging}, {120, 10, charging}});
    input[0].batteryLevel = 20;
    input[0].batteryLevelSource = DataSource::manual;
    input[2].batteryLevel = 35;
    input[2].batteryLevelSource = DataSource::estimated;
    const auto sessions = StatisticsCalculator::sessions(input, 120, 60);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].startLevel, 20);
    EXPECT_EQ(sessions[0].endLevel, 35);
}

TEST(StatisticsSessions, RunWithoutRealPowerHasNoPowerFigures)
{
    const auto sessions = StatisticsCalculator::sessions(
        samples({{0, std::nullopt, charging}, {60, 12, charging, mac, DataSource::estimated}}), 120, 60);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_FALSE(sessions[0].energy);
    EXPECT_FALSE(sessions[0].peakPower);
    EXPECT_FALSE(sessions[0].averagePower);
}

// Both powers lie below the 0.5 W that the summary's average requires; a session's average takes
// them: (0.2 + 0.4) / 2.
TEST(StatisticsSessions, AverageHasNoIdleFloor)
{
    const auto sessions = StatisticsCalculator::sessions(samples({{0, 0.2, charging}, {60, 0.4, charging}}), 120, 60);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_DOUBLE_EQ(*sessions[0].averagePower, 0.3);
}

// The rows of three devices are mixed. Device b runs from 30 to 200 s with gaps of 70 and 100 s, c
// from 30 to 100 s and the first device from 0 to 120 s.
TEST(StatisticsSessions, DevicesApartLatestStartFirst)
{
    const QString b = QStringLiteral("bt.B");
    const QString c = QStringLiteral("bt.C");
    const auto sessions = StatisticsCalculator::sessions(samples({{0, 5, charging},
                                                                  {30, 7, charging, b},
                                                                  {60, 5, charging},
                                                                  {100, 7, charging, b},
                                                                  {30, 9, charging, c},
                                                                  {200, 7, charging, b},
                                                                  {120, 5, charging},
                                                                  {100, 9, charging, c}}),
                                                         120, 60);
    ASSERT_EQ(sessions.size(), 3);
    EXPECT_EQ(sessions[0].start, at(30));
    EXPECT_EQ(sessions[0].deviceKey, b);
    EXPECT_EQ(sessions[0].end, at(200));
    // Equal starts keep the order of closing: device b's groups come before c's.
    EXPECT_EQ(sessions[1].deviceKey, c);
    EXPECT_EQ(sessions[2].deviceKey, QStringLiteral("mac.internal"));
    EXPECT_EQ(sessions[2].end, at(120));
}

// With the discharging sample first, the run would be the one from 60 to 120 s instead. The sample
// at 120 s stays alone here and lasts 0 s, too short for a session.
TEST(StatisticsSessions, UnsortedInputIsPutInTimeOrderStably)
{
    auto input = samples({{60, 10, charging}, {0, 10, charging}, {60, 10, discharging}, {120, 10, charging}});
    // At 60 s the charging sample comes before the discharging one, so the run 0–60 s closes there.
    auto sessions = StatisticsCalculator::sessions(input, 120, 60);
    ASSERT_EQ(sessions.size(), 1);
    EXPECT_EQ(sessions[0].start, at(0));
    EXPECT_EQ(sessions[0].end, at(60));
}

// A whole second keeps its `.0`, and a time before 1970 brings its own minus sign after the
// separator, hence the two hyphens.
TEST(ChargingSession, IdIsKeyAndStartSecondsAsADoublePrints)
{
    ChargingSession session;
    session.deviceKey = QStringLiteral("mac.internal");
    session.start = timestampFromMSecs(1'700'000'000'000);
    EXPECT_EQ(session.id(), QStringLiteral("mac.internal-1700000000.0"));
    session.start = timestampFromMSecs(1'700'000'000'125);
    EXPECT_EQ(session.id(), QStringLiteral("mac.internal-1700000000.125"));
    session.start = timestampFromMSecs(-1'500);
    EXPECT_EQ(session.id(), QStringLiteral("mac.internal--1.5"));
}

// --- distribution

TEST(StatisticsDistribution, SharesOfPositiveEnergyLargestFirst)
{
    const QString idle = QStringLiteral("usb.idle");
    const QString small = QStringLiteral("usb.small");
    const QString big = QStringLiteral("usb.big");
    auto input = samples({{0, 0, {}, idle},
                          {60, 0, {}, idle},
                          {0, 5, {}, small},
                          {0, 50, {}, big},
                          {60, 50, {}, big},
                          {60, 5, {}, small},
                          {0, -5, {}, QStringLiteral("neg")},
                          {60, -5, {}, QStringLiteral("neg")}});
    // Renamed between samples: the last in input order names the share,
    // even when it is not the latest in time.
    input[3].deviceName = QStringLiteral("Old name");
    input[4].deviceName = QStringLiteral("New name");
    // The 0 s sample now follows the 60 s one. The name goes by position in the list, while the
    // energy must still come from the time order: 50 W for 60 s is 50 / 60 Wh.
    std::swap(input[3], input[4]);

    const auto shares = StatisticsCalculator::distribution(input, 120);
    ASSERT_EQ(shares.size(), 2);
    EXPECT_EQ(shares[0], (DeviceShare{big, QStringLiteral("Old name"), 50.0 / 60}));
    EXPECT_EQ(shares[0].id(), big);
    EXPECT_EQ(shares[1].deviceKey, small);
    EXPECT_DOUBLE_EQ(shares[1].wattHours, 5.0 / 60);
}

// --- dailyEnergy

TEST(StatisticsDailyEnergy, StretchAcrossMidnightCountsOnNeitherDay)
{
    const QTimeZone madrid("Europe/Madrid");
    // Stops here if the system has no data for the zone. In UTC both samples would fall on the
    // same day and the test would fail for another reason.
    ASSERT_TRUE(madrid.isValid());
    // 23:59 and 00:01 local time (UTC+1 in January).
    const auto midnight = QDateTime(QDate(2024, 1, 11), QTime(0, 0), madrid);
    QList<PowerSample> input{sample({0, 10}), sample({0, 10})};
    input[0].timestamp = fromDateTime(midnight.addSecs(-60));
    input[1].timestamp = fromDateTime(midnight.addSecs(60));
    // The stretch lasts 120 s, equal to the limit, so it is the change of day that leaves it out
    // and not the gap.
    EXPECT_TRUE(StatisticsCalculator::dailyEnergy(input, 120, madrid).isEmpty());
}

TEST(StatisticsDailyEnergy, LocalDaysOfTheZone)
{
    const QTimeZone madrid("Europe/Madrid");
    const auto startOf = [&](int month, int day) { return fromDateTime(QDate(2024, month, day).startOfDay(madrid)); };
    QList<PowerSample> input;
    const auto add = [&](Timestamp time, double watts, const QString& key) {
        PowerSample s = sample({0, watts, {}, key});
        s.timestamp = time;
        input.append(s);
    };
    // An hour at 0 W on 10 January, sampled every 5 s: the day is listed with 0 Wh.
    for (int s = 0; s <= 3600; s += 5)
        add(startOf(1, 10) + Milliseconds(qint64(12 * 3600 + s) * 1000), 0, QStringLiteral("a"));
    // Just after midnight local on 11 January, still 10 January in UTC.
    add(startOf(1, 11) + Milliseconds(600'000), 36, QStringLiteral("a"));
    // Device a gives 36 W for 60 s, or 0.6 Wh; device b below gives 72 W for 100 s, or 2 Wh. The
    // day adds them up.
    add(startOf(1, 11) + Milliseconds(660'000), 36, QStringLiteral("a"));
    add(startOf(1, 11) + Milliseconds(600'000), 72, QStringLiteral("b"));
    add(startOf(1, 11) + Milliseconds(700'000), 72, QStringLiteral("b"));
    // The night of the spring change: 1 April starts at 22:00 UTC on 31 March.
    add(startOf(4, 1) + Milliseconds(1'800'000), 3600, QStringLiteral("a"));
    add(startOf(4, 1) + Milliseconds(1'801'000), 3600, QStringLiteral("a"));
    // Given last though earlier than the two before it. It comes 1801 s ahead of the next sample
    // and has no partner on its day, so 31 March is not listed.
    add(startOf(4, 1) - Milliseconds(1'000), 3600, QStringLiteral("a"));  // 31 March, alone

    const auto days = StatisticsCalculator::dailyEnergy(input, 120, madrid);
    ASSERT_EQ(days.size(), 3);
    EXPECT_EQ(days[0], std::make_pair(startOf(1, 10), 0.0));
    EXPECT_EQ(days[1].first, startOf(1, 11));
    EXPECT_DOUBLE_EQ(days[1].second, 0.6 + 2.0);
    EXPECT_EQ(toDateTime(startOf(4, 1)), QDateTime(QDate(2024, 3, 31), QTime(22, 0), Qt::UTC));
    EXPECT_EQ(days[2], std::make_pair(startOf(4, 1), 1.0));
}

// 22:13 UTC plus 100 s stays within 14 November, and 36 W for 100 s is 1 Wh. The day is given by
// its first instant in UTC.
TEST(StatisticsDailyEnergy, InvalidZoneCountsUtcDays)
{
    QList<PowerSample> input{sample({0, 36}), sample({100, 36})};
    const auto days = StatisticsCalculator::dailyEnergy(input, 120, QTimeZone());
    ASSERT_EQ(days.size(), 1);
    EXPECT_EQ(toDateTime(days[0].first), QDateTime(QDate(2023, 11, 14), QTime(0, 0), Qt::UTC));
    EXPECT_DOUBLE_EQ(days[0].second, 1.0);
}

// --- downsample

namespace {

QList<std::pair<Timestamp, double>> series(std::initializer_list<std::pair<double, double>> points)
{
    QList<std::pair<Timestamp, double>> list;
    for (const auto& [seconds, value] : points)
        list.append({at(seconds), value});
    return list;
}

}  // namespace

// Five buckets over 10 s are 2 s wide. The sample at 10 s would open a sixth; it is held in the
// last one, which then averages 8, 9 and 10 s to (9, 90).
TEST(StatisticsDownsample, MeanTimeAndValueOfEachBucket)
{
    QList<std::pair<Timestamp, double>> input;
    for (int s = 0; s <= 10; ++s)
        input.append({at(s), double(s * 10)});
    const auto expected = series({{0.5, 5}, {2.5, 25}, {4.5, 45}, {6.5, 65}, {9, 90}});
    EXPECT_EQ(StatisticsCalculator::downsample(input, 5), expected);
}

// Three buckets over 100 s are about 33 s wide: the first takes three points, the middle one stays
// empty, and the result has fewer points than asked for.
TEST(StatisticsDownsample, EmptyBucketsEmitNothing)
{
    const auto input = series({{0, 1}, {1, 2}, {2, 3}, {100, 4}});
    EXPECT_EQ(StatisticsCalculator::downsample(input, 3), series({{1, 2}, {100, 4}}));
}

// Limits below 2 and limits not below the number of points change nothing. The other two lists
// have more points than the limit, but their last time is not after the first, so no bucket width
// can be formed.
TEST(StatisticsDownsample, InputReturnedUnchanged)
{
    const auto input = series({{0, 1}, {1, 2}, {2, 3}, {3, 4}});
    for (const int maxPoints : {-1, 0, 1, 4, 5, std::numeric_limits<int>::max()})
        EXPECT_EQ(StatisticsCalculator::downsample(input, maxPoints), input) << maxPoints;
    const auto sameTime = series({{5, 1}, {5, 2}, {5, 3}});
    EXPECT_EQ(StatisticsCalculator::downsample(sameTime, 2), sameTime);
    const auto lastBeforeFirst = series({{5, 1}, {6, 2}, {4, 3}});
    EXPECT_EQ(StatisticsCalculator::downsample(lastBeforeFirst, 2), lastBeforeFirst);
    EXPECT_TRUE(StatisticsCalculator::downsample({}, 5).isEmpty());
}

TEST(StatisticsDownsample, EntriesBeforeTheFirstComeFirst)
{
    // Width 2.5 s: -1 s truncates to bucket 0, -5 s falls in bucket -2.
    const auto input = series({{0, 1}, {-5, 10}, {-1, 3}, {3, 7}, {10, 5}});
    // The points at 0 s and -1 s share bucket 0 and average to (-0.5, 2). The one at 10 s gives 4
    // and is held in bucket 3.
    EXPECT_EQ(StatisticsCalculator::downsample(input, 4), series({{-5, 10}, {-0.5, 2}, {3, 7}, {10, 5}}));
}

// Casting a double beyond the range of `qint64` is undefined behaviour, so the index must be
// bounded while it is still a double.
TEST(StatisticsDownsample, DegenerateBucketIndexNeverReachesACast)
{
    using StatisticsCalculator::bucketIndex;
    constexpr double inf = std::numeric_limits<double>::infinity();
    constexpr double nan = std::numeric_limits<double>::quiet_NaN();
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    struct Case {
        double offset;
        double width;
        std::optional<qint64> index;
    };
    // With 10 buckets, 9 is the top index and larger quotients end there. Negative ones truncate
    // towards zero and are not raised to 0; those below the 64-bit range give the lowest value. A
    // NaN quotient, as from 0 / 0, gives no index, while 1 / 0 is infinite and lands in the top
    // bucket.
    const Case cases[] = {
        {4.9, 1, 4},   {5, 1, 5},          {1e30, 1, 9},         {inf, 1, 9},        {-0.5, 1, 0},
        {-2.5, 1, -2}, {-1e30, 1, lowest}, {-inf, 1, lowest},    {nan, 1, {}},       {1, 0, 9},
        {0, 0, {}},    {1, nan, {}},       {-1, 1e-300, lowest}, {1e300, 1e-300, 9},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bucketIndex(c.offset, c.width, 10), c.index) << c.offset << " / " << c.width;

    // Through the public path: a corrupt time far before a series 1 ms wide
    // gets a quotient beyond the 64-bit range and lands in the lowest bucket.
    QList<std::pair<Timestamp, double>> input{{timestampFromMSecs(0), 1},
                                              {timestampFromMSecs(lowest), 2},
                                              {timestampFromMSecs(std::numeric_limits<qint64>::max()), 3},
                                              {timestampFromMSecs(1), 4}};
    // First and last entry lie 1 ms apart, so two buckets are 0.5 ms wide. The latest possible
    // time and the one at 1 ms are both held in bucket 1, where 3 and 4 average to 3.5.
    const auto result = StatisticsCalculator::downsample(input, 2);
    ASSERT_EQ(result.size(), 3);
    EXPECT_EQ(result[0].second, 2);
    EXPECT_LT(toMSecs(result[0].first), -9'000'000'000'000'000'000);
    EXPECT_EQ(result[1], std::make_pair(timestampFromMSecs(0), 1.0));
    EXPECT_EQ(result[2].second, 3.5);
}

// The corrupt samples must pair with nothing: the difference between the two extremes would wrap
// to -1 ms in 64 bits and look like a short gap. What counts is 36 W for 100 s, giving 1 Wh on a
// single day.
TEST(StatisticsDailyEnergy, CorruptTimesAtTheEndsOfTheRangeStayApart)
{
    QList<PowerSample> input{sample({0, 36}), sample({100, 36}), sample({0, 36}), sample({0, 36})};
    input[2].timestamp = timestampFromMSecs(std::numeric_limits<qint64>::min());
    input[3].timestamp = timestampFromMSecs(std::numeric_limits<qint64>::max());
    const auto days = StatisticsCalculator::dailyEnergy(input, 120, QTimeZone("Europe/Madrid"));
    ASSERT_EQ(days.size(), 1);
    EXPECT_DOUBLE_EQ(days[0].second, 1.0);
}
