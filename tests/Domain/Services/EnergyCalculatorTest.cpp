/*
 * Checks how power samples turn into watt-hours, for one series, split by device, and as a running
 * total, and how the split orders its groups. Samples are built by `point` at offsets from a fixed
 * instant, so the expected energies can be worked out by hand as mean watts times seconds, divided
 * by 3600. Most calls allow gaps of up to 120 s between samples; a longer stretch adds nothing.
 * The tests share no mutable state, so their order does not matter.
 */
#include "Domain/Services/EnergyCalculator.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr qint64 t0 = 1'700'000'000'000;  // ms

Timestamp at(double seconds) { return timestampFromMSecs(t0 + qint64(seconds * 1000)); }

// By default a measured sample of one fixed device. Empty `watts` leaves the source as it is,
// which gives a measured sample without a reading.
PowerSample point(double seconds, std::optional<double> watts, DataSource source = DataSource::measured,
                  const QString& key = QStringLiteral("mac.internal"))
{
    PowerSample sample;
    sample.timestamp = at(seconds);
    sample.deviceKey = key;
    sample.deviceName = key;
    sample.inputPower = watts;
    sample.inputPowerSource = source;
    return sample;
}

QList<PowerSample> reversed(QList<PowerSample> samples)
{
    std::reverse(samples.begin(), samples.end());
    return samples;
}

}  // namespace

// The third list has four entries and none usable: three have a source that does not count, the
// fourth has no watts. The last list has one usable point, and one point makes no stretch.
TEST(EnergyCalculator, TooFewPointsGiveNothing)
{
    const QList<QList<PowerSample>> cases{
        {},
        {point(0, 10)},
        {point(0, 10, DataSource::estimated), point(10, 10, DataSource::manual), point(20, 10, DataSource::unavailable),
         point(30, std::nullopt)},
        {point(0, 10), point(10, 10, DataSource::estimated)},
    };
    for (const auto& samples : cases) {
        SCOPED_TRACE(samples.size());
        EXPECT_FALSE(EnergyCalculator::integrate(samples, 120, std::nullopt));
        EXPECT_FALSE(EnergyCalculator::integrateByDevice(samples, 120, std::nullopt));
        EXPECT_TRUE(EnergyCalculator::cumulative(samples, 120).isEmpty());
    }
}

// No covered time gives no result, not one of 0 Wh, yet the curve holds an entry for both points.
TEST(EnergyCalculator, EqualTimestampsCoverNoTime)
{
    const QList<PowerSample> samples{point(0, 10), point(0, 20)};
    EXPECT_FALSE(EnergyCalculator::integrate(samples, 120, std::nullopt));
    const auto curve = EnergyCalculator::cumulative(samples, 120);
    ASSERT_EQ(curve.size(), 2);
    EXPECT_EQ(curve[0], std::make_pair(at(0), 0.0));
    EXPECT_EQ(curve[1], std::make_pair(at(0), 0.0));
}

// 15 W on average for 10 s is 150 Ws. Without a range the span runs from first to last sample,
// here the 10 s covered.
TEST(EnergyCalculator, TrapezoidOfTwoPoints)
{
    const QList<PowerSample> samples{point(0, 10), point(10, 20)};
    EXPECT_EQ(EnergyCalculator::integrate(samples, 120, std::nullopt), (EnergyResult{150.0 / 3600, 10, 10, 2}));
    const QList<std::pair<Timestamp, double>> expected{{at(0), 0.0}, {at(10), 150.0 / 3600}};
    EXPECT_EQ(EnergyCalculator::cumulative(samples, 120), expected);
}

// The limit is inclusive. A stretch over it adds nothing to the curve, but its end point keeps an
// entry.
TEST(EnergyCalculator, GapEqualToTheLimitCountsAndLongerDoesNot)
{
    const QList<PowerSample> samples{point(0, 10), point(10, 20)};
    EXPECT_TRUE(EnergyCalculator::integrate(samples, 10, std::nullopt));
    EXPECT_FALSE(EnergyCalculator::integrate(samples, 9.999, std::nullopt));
    const auto curve = EnergyCalculator::cumulative(samples, 9.999);
    ASSERT_EQ(curve.size(), 2);
    EXPECT_EQ(curve[1], std::make_pair(at(10), 0.0));
}

// The second stretch lasts 540 s and adds neither energy nor covered time, though its end still
// counts in the span and the samples: 60 s of 600 s gives a coverage of 0.1.
TEST(EnergyCalculator, GapsAreLeftOutAndLowerTheCoverage)
{
    const QList<PowerSample> samples{point(0, 10), point(60, 10), point(600, 10)};
    const auto result = EnergyCalculator::integrate(samples, 120, std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->wattHours, 600.0 / 3600);
    EXPECT_EQ(result->coveredSeconds, 60);
    EXPECT_EQ(result->spanSeconds, 600);
    EXPECT_EQ(result->sampleCount, 3);
    EXPECT_DOUBLE_EQ(result->coverage(), 0.1);

    // The total stays flat across the gap but every point has its entry.
    const auto curve = EnergyCalculator::cumulative(samples, 120);
    ASSERT_EQ(curve.size(), 3);
    EXPECT_DOUBLE_EQ(curve[1].second, 600.0 / 3600);
    EXPECT_EQ(curve[2], std::make_pair(at(600), curve[1].second));
}

// The range filters nothing: the loop makes 31 samples, and the one at 1860 s is the 32nd.
TEST(EnergyCalculator, RangeSetsOnlyTheSpan)
{
    QList<PowerSample> samples;
    for (int s = 0; s <= 1800; s += 60)
        samples.append(point(s, 5));
    // A point outside the range still counts.
    samples.append(point(1860, 5));

    const auto hour = EnergyCalculator::integrate(samples, 120, TimeRange{at(-900), at(2700)});
    ASSERT_TRUE(hour);
    EXPECT_EQ(hour->spanSeconds, 3600);
    EXPECT_EQ(hour->coveredSeconds, 1860);
    EXPECT_EQ(hour->sampleCount, 32);

    // The samples cover 1860 s against a range of 600 s, so the span is raised to the covered
    // time; otherwise the coverage would exceed 1.
    const auto shortRange = EnergyCalculator::integrate(samples, 120, TimeRange{at(0), at(600)});
    ASSERT_TRUE(shortRange);
    EXPECT_EQ(shortRange->spanSeconds, shortRange->coveredSeconds);

    const auto inverted = EnergyCalculator::integrate(samples, 120, TimeRange{at(600), at(0)});
    ASSERT_TRUE(inverted);
    EXPECT_EQ(inverted->spanSeconds, inverted->coveredSeconds);
}

// The entries at 30 s and 40 s are passed over and the outer two join directly: 15 W for 60 s is
// 900 Ws. A calculated source counts like a measured one.
TEST(EnergyCalculator, OnlyRealInputPowerCountsAndOthersDoNotBreakAStretch)
{
    const QList<PowerSample> samples{point(0, 10), point(30, 500, DataSource::estimated),
                                     point(40, std::nullopt, DataSource::measured),
                                     point(60, 20, DataSource::calculated)};
    EXPECT_EQ(EnergyCalculator::integrate(samples, 120, std::nullopt), (EnergyResult{900.0 / 3600, 60, 60, 2}));
}

// Nothing is clamped to zero: -10 W for 36 s is -360 Ws.
TEST(EnergyCalculator, NegativeWattsAreUsedAsTheyAre)
{
    const QList<PowerSample> samples{point(0, -10), point(36, -10)};
    EXPECT_DOUBLE_EQ(EnergyCalculator::integrate(samples, 120, std::nullopt)->wattHours, -0.1);
}

TEST(EnergyCalculator, InputOrderDoesNotMatter)
{
    const QList<PowerSample> samples{point(0, 3), point(20, 7), point(45, 11), point(300, 2), point(330, 9)};
    EXPECT_EQ(EnergyCalculator::integrate(reversed(samples), 120, std::nullopt),
              EnergyCalculator::integrate(samples, 120, std::nullopt));
    EXPECT_EQ(EnergyCalculator::cumulative(reversed(samples), 120), EnergyCalculator::cumulative(samples, 120));

    // Out of order only near the end: the single pass must restart cleanly.
    QList<PowerSample> lateSwap = samples;
    // The disorder shows only at the last entry, when earlier stretches may already be added up;
    // keeping them would count them twice.
    std::swap(lateSwap[3], lateSwap[4]);
    EXPECT_EQ(EnergyCalculator::integrate(lateSwap, 120, std::nullopt),
              EnergyCalculator::integrate(samples, 120, std::nullopt));
    EXPECT_EQ(EnergyCalculator::cumulative(lateSwap, 120), EnergyCalculator::cumulative(samples, 120));
}

TEST(EnergyCalculator, SortKeepsEqualTimesInInputOrder)
{
    // Out of order, so the sort runs; the 20 W point must stay before the 40 W one.
    const QList<PowerSample> samples{point(10, 20), point(0, 10), point(10, 40)};
    // The 10 s stretch must end at the 20 W point, giving 150 Ws; ending at the 40 W one would
    // give 250 Ws.
    const auto result = EnergyCalculator::integrate(samples, 120, std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_DOUBLE_EQ(result->wattHours, 150.0 / 3600);
    EXPECT_EQ(result->sampleCount, 3);
    const auto curve = EnergyCalculator::cumulative(samples, 120);
    ASSERT_EQ(curve.size(), 3);
    EXPECT_DOUBLE_EQ(curve[2].second, 150.0 / 3600);
}

// Device a gives 600 Ws and device b 1200 Ws, together 0.5 Wh. Treated as one series, the same
// samples would average 15 W over 61 s, which is 915 Ws.
TEST(EnergyCalculator, DevicesAreIntegratedApart)
{
    const QString a = QStringLiteral("usb.A");
    const QString b = QStringLiteral("usb.B");
    // Interleaved in time: pairing across devices would give other numbers.
    const QList<PowerSample> samples{point(0, 10, DataSource::measured, a), point(1, 20, DataSource::measured, b),
                                     point(60, 10, DataSource::measured, a), point(61, 20, DataSource::measured, b)};
    EXPECT_EQ(EnergyCalculator::integrateByDevice(samples, 120, std::nullopt), (EnergyResult{0.5, 60, 60, 4}));

    // Coverage and span are the best device's, not sums.
    QList<PowerSample> uneven{point(0, 10, DataSource::measured, a), point(30, 10, DataSource::measured, a),
                              point(0, 10, DataSource::measured, b), point(20, 10, DataSource::measured, b),
                              point(400, 10, DataSource::measured, b)};
    const auto result = EnergyCalculator::integrateByDevice(uneven, 120, std::nullopt);
    ASSERT_TRUE(result);
    // Device a gives 300 Ws in 30 s, device b 200 Ws in 20 s before its 380 s gap. The covered
    // time is then a's and the span b's, so the two need not belong to one device.
    EXPECT_DOUBLE_EQ(result->wattHours, 500.0 / 3600);
    EXPECT_EQ(result->coveredSeconds, 30);
    EXPECT_EQ(result->spanSeconds, 400);
    EXPECT_EQ(result->sampleCount, 5);

    // A device with a single point adds nothing, not even its count.
    uneven.append(point(5, 99, DataSource::measured, QStringLiteral("usb.C")));
    EXPECT_EQ(EnergyCalculator::integrateByDevice(uneven, 120, std::nullopt), result);
}

// Groups hold indices into the input, so they mean something only beside the list they came from.
// Device b has times 5 and 0: its indices stay 0, 3 and its `timeOrdered` entry is false.
TEST(EnergyCalculator, GroupsKeepInputOrderInOrderOfFirstAppearance)
{
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    const QString c = QStringLiteral("c");
    const QList<PowerSample> samples{point(5, 1, DataSource::measured, b), point(1, 1, DataSource::measured, a),
                                     point(2, 1, DataSource::measured, a), point(0, 1, DataSource::measured, b),
                                     point(3, 1, DataSource::measured, c), point(4, 1, DataSource::measured, a)};
    const auto groups = EnergyCalculator::groupByDevice(samples);
    ASSERT_EQ(groups.size(), 3);
    const auto asVector = [](std::span<const qsizetype> group) {
        return std::vector<qsizetype>(group.begin(), group.end());
    };
    EXPECT_EQ(asVector(groups[0]), (std::vector<qsizetype>{0, 3}));
    EXPECT_EQ(asVector(groups[1]), (std::vector<qsizetype>{1, 2, 5}));
    EXPECT_EQ(asVector(groups[2]), (std::vector<qsizetype>{4}));
    EXPECT_EQ(groups.timeOrdered, (std::vector<bool>{false, true, true}));

    const auto single = EnergyCalculator::groupByDevice({point(0, 1), point(1, 1), point(1, 1)});
    ASSERT_EQ(single.size(), 1);
    EXPECT_EQ(asVector(single[0]), (std::vector<qsizetype>{0, 1, 2}));
    EXPECT_EQ(single.timeOrdered, std::vector<bool>{true});
    EXPECT_EQ(EnergyCalculator::groupByDevice({}).size(), 0);
}

// A read device by device gives the devices in key order: their groups come
// in the order the devices first appear in time, as in a read in time order.
// Devices whose earliest samples share a time keep the order of those samples.
TEST(EnergyCalculator, GroupsComeInTheOrderTheirDevicesFirstAppearInTime)
{
    const QString a = QStringLiteral("a");
    const QString b = QStringLiteral("b");
    const QString c = QStringLiteral("c");
    const auto of = [](const QString& key, double seconds) { return point(seconds, 1, DataSource::measured, key); };
    const auto asVector = [](std::span<const qsizetype> group) {
        return std::vector<qsizetype>(group.begin(), group.end());
    };

    // Device b begins at 0 s and moves to the front. Devices a and c both begin at 5 s, and a's
    // sample at index 0 precedes c's at index 4.
    const auto runs = EnergyCalculator::groupByDevice({of(a, 5), of(a, 6), of(b, 0), of(b, 1), of(c, 5), of(c, 7)});
    ASSERT_EQ(runs.size(), 3);
    EXPECT_EQ(asVector(runs[0]), (std::vector<qsizetype>{2, 3}));
    EXPECT_EQ(asVector(runs[1]), (std::vector<qsizetype>{0, 1}));
    EXPECT_EQ(asVector(runs[2]), (std::vector<qsizetype>{4, 5}));
    EXPECT_EQ(runs.timeOrdered, (std::vector<bool>{true, true, true}));

    // Interleaved, and device c's earliest sample is not its first.
    const auto mixed = EnergyCalculator::groupByDevice({of(a, 5), of(c, 7), of(b, 0), of(a, 6), of(b, 1), of(c, 4)});
    // The earliest times are 0 s for b, 4 s for c and 5 s for a. Device c is placed by its sample
    // at index 5, yet its group stays 1, 5 in input order.
    ASSERT_EQ(mixed.size(), 3);
    EXPECT_EQ(asVector(mixed[0]), (std::vector<qsizetype>{2, 4}));
    EXPECT_EQ(asVector(mixed[1]), (std::vector<qsizetype>{1, 5}));
    EXPECT_EQ(asVector(mixed[2]), (std::vector<qsizetype>{0, 3}));
    EXPECT_EQ(mixed.timeOrdered, (std::vector<bool>{true, false, true}));
}

// The distance between the two extremes does not fit in a `qint64`; wrapped around, it would be -1
// ms and look like a short gap. `late` comes first so that the times must also be sorted. The
// ordinary points cover 10 s, while the span is about 1.8e16 s.
TEST(EnergyCalculator, CorruptTimesAtTheEndsOfTheRangeDoNotOverflow)
{
    PowerSample early = point(0, 10);
    early.timestamp = timestampFromMSecs(std::numeric_limits<qint64>::min());
    PowerSample late = point(0, 10);
    late.timestamp = timestampFromMSecs(std::numeric_limits<qint64>::max());
    const QList<PowerSample> samples{late, early, point(0, 10), point(10, 10)};
    const auto result = EnergyCalculator::integrate(samples, 120, std::nullopt);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->coveredSeconds, 10);
    EXPECT_EQ(result->sampleCount, 4);
    EXPECT_GT(result->spanSeconds, 1e16);
}
