/*
 * Builds small sample lists by hand and checks which samples reach the battery, energy and power
 * curves, how they are grouped and how far they are thinned. Samples of one device name share a
 * line even when their keys differ, but energy totals run per key before they are joined. Later
 * tests go one level up, to the whole content made for a period, where low coverage drops the
 * energy lines and the order of the input must not show. One test covers only the labels of the
 * time axis.
 */
#include "Features/History/HistoryCharts.h"

#include "Domain/Services/EnergyCalculator.h"
#include "Features/Common/PowerChartScale.h"
#include "Features/Common/PowerChartSeries.h"
#include "Features/Common/TimeMarks.h"
#include "Features/History/HistoryContent.h"
#include "Features/Support/ScreenRulesSupport.h"
#include "Support/LocaleScope.h"

#include <algorithm>
#include <iterator>

#include <gtest/gtest.h>

namespace {

using ScreenRulesSupport::sample;

// The power is left absent, so such a sample can feed a battery line but no power or energy line
// unless the caller sets the power afterwards. A missing level forces the source to unavailable,
// whatever levelSource says.
PowerSample withLevel(qint64 seconds, const QString& name, std::optional<double> level,
                      DataSource levelSource = DataSource::measured)
{
    PowerSample s = sample(seconds, name, std::nullopt, DataSource::unavailable);
    s.batteryLevel = level;
    s.batteryLevelSource = level ? levelSource : DataSource::unavailable;
    return s;
}

PowerSample keyed(PowerSample s, const QString& key)
{
    s.deviceKey = key;
    return s;
}

QStringList names(const QList<HistoryCharts::Line>& lines)
{
    QStringList result;
    for (const auto& line : lines)
        result << line.name;
    return result;
}

}  // namespace

TEST(HistoryChartsTest, BatteryLinesByNameOfEverySourceSortedPlainly)
{
    const QList<PowerSample> samples{
        withLevel(0, "iPhone", 50),
        withLevel(10, "Apple Watch", 40, DataSource::manual),
        withLevel(20, "iPhone", std::nullopt),
        withLevel(30, "iPhone", 55, DataSource::estimated),
        withLevel(40, "apple pencil", 70),
        keyed(withLevel(50, "iPhone", 60), "usb.other"),  // another device of the same name
    };
    const auto lines = HistoryCharts::batteryLines(samples);
    // Upper case before lower case: a plain comparison, not the locale's.
    ASSERT_EQ(names(lines), (QStringList{"Apple Watch", "apple pencil", "iPhone"}));
    ASSERT_EQ(lines.size(), 3);
    // The four iPhone samples give 50, 55 and 60: the one at 20 s has no level and adds no point,
    // not a zero.
    EXPECT_EQ(lines[2].points.size(), 3);  // one line for both devices called iPhone
    EXPECT_EQ(lines[2].points[1].second, 55);
    EXPECT_TRUE(HistoryCharts::showsLegend(lines));
    EXPECT_FALSE(HistoryCharts::showsLegend(lines.mid(0, 1)));
    EXPECT_TRUE(HistoryCharts::batteryLines({sample(0, "Mac", 10)}).isEmpty());
}

TEST(HistoryChartsTest, LinesAreThinnedToTheirBudget)
{
    QList<PowerSample> samples;
    for (int i = 0; i < 1000; ++i) {
        PowerSample s = withLevel(i * 30, "Mac", i % 100);
        s.inputPower = 20;
        s.inputPowerSource = DataSource::measured;
        samples.append(s);
    }
    EXPECT_EQ(HistoryCharts::batteryLines(samples).at(0).points.size(), 300);
    // Exactly at the budget nothing may be dropped: 300 samples stay 300 points.
    EXPECT_EQ(HistoryCharts::batteryLines(samples.mid(0, 300)).at(0).points.size(), 300);
    EXPECT_LE(HistoryCharts::energyLines(samples, 120).at(0).points.size(), 300);
    EXPECT_GT(HistoryCharts::energyLines(samples, 120).at(0).points.size(), 250);
}

TEST(HistoryChartsTest, EnergyLinesPoolDevicesNamedAlike)
{
    const QList<PowerSample> samples{
        keyed(sample(0, "iPhone", 10), "usb.a"),
        keyed(sample(60, "iPhone", 10), "usb.a"),
        keyed(sample(0, "iPhone", 20), "usb.b"),
        keyed(sample(60, "iPhone", 20), "usb.b"),
        keyed(sample(0, "Mac", 30), "mac.internal"),
        keyed(sample(60, "Mac", 30), "mac.internal"),
        keyed(sample(120, "Mac", 30), "mac.internal"),
        keyed(sample(0, "Teclado", std::nullopt, DataSource::unavailable), "bt.kb"),  // no real power: no line
        keyed(sample(60, "Teclado", 4, DataSource::estimated), "bt.kb"),
    };
    const auto lines = HistoryCharts::energyLines(samples, 120);
    ASSERT_EQ(names(lines), (QStringList{"iPhone", "Mac"}));
    // Both iPhones' running totals, one device after the other.
    const auto first = EnergyCalculator::cumulative(samples.mid(0, 2), 120);
    // Each device's total starts anew, so the second part goes back to 0 s. Adding up both as one
    // device would mix 10 W and 20 W readings of the same instants.
    const auto second = EnergyCalculator::cumulative(samples.mid(2, 2), 120);
    EXPECT_EQ(lines[0].points, first + second);
    EXPECT_EQ(lines[1].points.size(), 3);
    EXPECT_DOUBLE_EQ(lines[1].points.last().second, 1.0);  // 30 W for 120 s
}

TEST(HistoryChartsTest, PowerPointsDrawTheLinesThePowerChartWouldDraw)
{
    QList<PowerSample> samples;
    for (int i = 0; i < 2000; ++i) {
        samples.append(sample(i * 30, "Mac", 20 + i % 13));
        samples.append(sample(i * 30 + 5, "iPhone", i % 3 == 0 ? std::optional<double>(5 + i % 7) : std::nullopt));
        samples.append(sample(i * 30 + 9, "Meter", 3, DataSource::estimated));
    }
    const auto points = HistoryCharts::powerPoints(samples);
    // The iPhone has power at i = 0, 3, ... 1998, which is 667 times, and the Mac at each i; the
    // estimated meter does not count.
    EXPECT_EQ(points.realSampleCount, 2000 + 667);
    // The span ends at the last real sample, not at the last one: at i = 1999 the iPhone has no
    // power and the meter is only estimated, so the Mac's sample, third from the end, closes it.
    EXPECT_EQ(points.span, (TimeRange{samples.first().timestamp, samples[samples.size() - 3].timestamp}));
    EXPECT_LE(points.samples.size(), 800);
    EXPECT_TRUE(std::is_sorted(points.samples.cbegin(), points.samples.cend(),
                               [](const auto& a, const auto& b) { return a.timestamp < b.timestamp; }));
    // The chart, given the thinned points, draws what it draws from all samples
    // (but for the estimated meter, which has no real point to draw).
    QList<PowerSample> real;
    std::copy_if(samples.cbegin(), samples.cend(), std::back_inserter(real),
                 [](const PowerSample& s) { return s.realInputPower().has_value(); });
    const auto fromAll = PowerChart::series(real, 400);
    // Thinning points that are already thinned must give what thinning the full list once gives,
    // so a change to how either step picks its points has to keep the two in agreement.
    EXPECT_EQ(PowerChart::series(points.samples, 400), fromAll);

    const auto one = HistoryCharts::powerPoints({sample(0, "Mac", 10), sample(30, "Mac", 5, DataSource::manual)});
    EXPECT_EQ(one.realSampleCount, 1);
    EXPECT_EQ(HistoryCharts::powerPoints({}).samples.size(), 0);
}

TEST(HistoryChartsTest, ContentLeavesOutTheEnergyLinesWithoutSufficientCoverage)
{
    QList<PowerSample> samples;
    for (int i = 0; i <= 10; ++i)
        samples.append(sample(i * 60, "Mac", 30));
    const TimeRange covered{samples.first().timestamp, samples.last().timestamp};
    const auto full = HistoryContent::make(samples, 120, covered);
    EXPECT_EQ(full.samples, samples);
    EXPECT_EQ(full.energy.size(), 1);
    EXPECT_EQ(full.power.realSampleCount, 11);

    // The same samples in a period three times as long cover a third of it.
    const TimeRange longer{covered.lower, addSeconds(covered.upper, 1200)};
    const auto thin = HistoryContent::make(samples, 120, longer);
    EXPECT_TRUE(thin.energy.isEmpty());
    // Only the drawn lines go; the summary keeps its energy figure, with a coverage of about 600 s
    // in 1800 s. The assertion guards the dereference below.
    ASSERT_TRUE(thin.summary.energy.has_value());
    EXPECT_LT(thin.summary.energy->coverage(), 0.5);
}

TEST(HistoryChartsTest, TimeMarksNameTheDayBeyondOneDay)
{
    const Timestamp t = timestampFromMSecs(1'700'000'000'000);  // 22:13:20 UTC
    struct Case {
        QLocale locale;
        double seconds;
        QString expected;  // one of the labels
    };
    // One second separates the first two cases: a span of exactly 86,400 s still labels midnight
    // as 0:00, while 86,401 s brings in the date. The start is on 14 November, so that midnight
    // opens the 15th.
    const QList<Case> cases{
        {LocaleScope::spanish(), 86'400, "0:00"},
        {LocaleScope::spanish(), 86'401, "15 nov"},
        {LocaleScope::english(), 3600, "10:20 PM"},
        {LocaleScope::english(), 30 * 86'400, "Nov 19"},
        {QLocale::c(), 3600, "22:20"},  // its short time carries seconds
    };
    for (const auto& c : cases) {
        const QStringList labels = [&] {
            QStringList result;
            for (const auto& mark : TimeMarks::automatic({t, addSeconds(t, c.seconds)}, QTimeZone::utc(), c.locale))
                result.append(mark.label);
            return result;
        }();
        EXPECT_TRUE(labels.contains(c.expected)) << c.seconds << ": " << labels.join(u'|').toStdString();
    }
}

// The screen reads device by device; what it shows is what the same samples
// in time order give. Two devices share a name (their power and level lines
// join) and reach the same peak, the later device earlier in time.
TEST(HistoryChartsTest, DeviceByDeviceShowsWhatTimeOrderShows)
{
    QList<PowerSample> byDevice;
    const auto add = [&](const QString& key, const QString& name, qint64 from, double peakAt) {
        // Twenty samples, a minute apart. With starts at 30, 0 and 10 s the devices never share a
        // timestamp, so the time order has no ties.
        for (qint64 t = from; t < from + 1200; t += 60) {
            PowerSample s = keyed(withLevel(t, name, 20 + double(t % 50)), key);
            s.inputPower = t == peakAt ? 40.0 : 10.0 + double(t % 7);
            s.inputPowerSource = DataSource::measured;
            s.chargingState = ChargingState::charging;
            byDevice.append(s);
        }
    };
    // 1110 is 30 + 18 × 60 and 120 is 2 × 60, so both hit a sample; -1 never does, which leaves
    // the third device below 17 W.
    add(QStringLiteral("a.first"), QStringLiteral("Teléfono"), 30, 1110);
    add(QStringLiteral("b.second"), QStringLiteral("Teléfono"), 0, 120);
    add(QStringLiteral("c.third"), QStringLiteral("Reloj"), 10, -1);
    QList<PowerSample> byTime = byDevice;
    std::stable_sort(byTime.begin(), byTime.end(),
                     [](const PowerSample& a, const PowerSample& b) { return a.timestamp < b.timestamp; });
    const TimeRange interval{sample(0, {}, {}).timestamp, sample(1300, {}, {}).timestamp};

    const auto fromDevices = HistoryContent::make(byDevice, 120, interval);
    const auto fromTime = HistoryContent::make(byTime, 120, interval);
    // Read device by device, the 40 W at 1110 s comes first, so keeping the first maximum met
    // would give the wrong date. The tie has to go to the earliest time, 120 s.
    EXPECT_EQ(fromDevices.summary.peakDate, sample(120, {}, {}).timestamp);
    EXPECT_EQ(fromDevices.summary.peakDate, fromTime.summary.peakDate);
    EXPECT_EQ(fromDevices.summary.peakPower, fromTime.summary.peakPower);
    // EXPECT_EQ allows no rounding difference, so the average must not depend on the order in
    // which the powers arrive.
    EXPECT_EQ(fromDevices.summary.averagePower, fromTime.summary.averagePower);
    EXPECT_EQ(fromDevices.summary.sessions.size(), fromTime.summary.sessions.size());
    EXPECT_EQ(fromDevices.power.samples, fromTime.power.samples);
    EXPECT_EQ(fromDevices.battery, fromTime.battery);
    EXPECT_EQ(fromDevices.energy, fromTime.energy);
}
