/*
 * Checks that lines kept up to date window by window equal those grouped afresh from the same
 * window. Each test feeds successive windows to one LivePowerLines through follow(), then compares
 * its lines and its count of real samples with regrouped() and realCount(). The object carries
 * state from tick to tick, so the order of the windows is part of each case. The first test uses
 * small hand-made sequences, the second a long generated one.
 */
#include "Features/Dashboard/LivePowerLines.h"

#include "Features/Common/PowerChartSeries.h"
#include "Features/Dashboard/PowerTimelineSummary.h"
#include "Features/Support/ScreenRulesSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

using namespace ScreenRulesSupport;

// A failing comparison then shows names and points, not bytes.
void PrintTo(const PowerChartSeries& line, std::ostream* out)
{
    *out << line.name.toStdString() << " (colour " << line.colorIndex << "):";
    // Each point prints as time=watts in the order the line holds it, so a swapped pair can be
    // seen as well as a wrong value.
    for (const auto& [time, watts] : line.points)
        *out << ' ' << toMSecs(time) << '=' << watts;
}

namespace {

// Small enough that the longer windows are thinned.
constexpr int maxPoints = 4;

// What the chart would be given if it grouped the whole window again.
QList<PowerChartSeries> regrouped(const QList<PowerSample>& window)
{
    // Samples without real power go out before grouping, so they can neither open a line nor use
    // up points. The limit must be the one given to LivePowerLines, or the two sides would be
    // thinned differently.
    return PowerChart::series(PowerTimelineSummary::realSamples(window), maxPoints);
}

// Counts the whole window before any thinning, so the result can be larger than the number of
// points drawn.
qsizetype realCount(const QList<PowerSample>& window)
{
    return std::count_if(window.cbegin(), window.cend(), [](const PowerSample& s) { return s.realInputPower(); });
}

// Takes the window by value, so the caller's list stays whole and can be cut again at another
// place.
QList<PowerSample> withoutFirst(QList<PowerSample> window, qsizetype count)
{
    window.remove(0, count);
    return window;
}

const QString iPhone = QStringLiteral("iPhone");
const QString mac = QStringLiteral("Mac");
const QString watch = QStringLiteral("Watch");
// One name in two forms: composed, and as "e" with a combining accent.
const QString composed = QStringLiteral("Caf\u00e9");
// QString equality compares code units, so these are two different names that look the same on
// screen, and each needs its own line.
const QString decomposed = QStringLiteral("Cafe\u0301");

// One sequence for one LivePowerLines; the text in what tells which sequence failed.
struct Case {
    const char* what;
    QList<QList<PowerSample>> windows;  // the live window tick after tick
};

QList<Case> cases()
{
    // iPhone has five samples here, one more than maxPoints, while Mac has exactly four. Dropping
    // the first two removes both samples of second 0; dropping five leaves Mac's sample at second
    // 6 in front, so Mac then becomes the first line.
    const QList<PowerSample> hour{sample(0, iPhone, 5),   sample(0, mac, 30),   sample(3, iPhone, 6),
                                  sample(3, mac, 31),     sample(6, iPhone, 7), sample(6, mac, 29),
                                  sample(9, iPhone, 5.5), sample(9, mac, 28),   sample(12, iPhone, 6.5)};
    // Several cases break a shortcut an incremental update might take. In the middle-aged-out case
    // the sample at second 5 leaves while the one at 10 before it stays, so the change is not a
    // cut at the front. The reloaded window has the same nine times as before but another value
    // and another device at second 0, so length and timestamps alone cannot show that it changed.
    return {
        {"samples appended tick after tick",
         {{sample(0, iPhone, 5)},
          {sample(0, iPhone, 5), sample(1, mac, 30)},
          hour,
          hour + QList<PowerSample>{sample(15, iPhone, 8), sample(15, mac, 27)}}},
        {"the oldest samples age out of the front",
         {hour, withoutFirst(hour, 2) + QList<PowerSample>{sample(15, mac, 26)},
          withoutFirst(hour, 5) + QList<PowerSample>{sample(15, mac, 26), sample(18, iPhone, 4)}}},
        {"a device whose samples all aged out loses its line and comes back last",
         {{sample(0, watch, 2), sample(1, iPhone, 5), sample(2, iPhone, 6)},
          {sample(1, iPhone, 5), sample(2, iPhone, 6), sample(3, iPhone, 7)},
          {sample(2, iPhone, 6), sample(3, iPhone, 7), sample(4, watch, 1.5)}}},
        {"a device appears among others", {hour, hour + QList<PowerSample>{sample(15, watch, 1), sample(15, mac, 25)}}},
        {"estimated, manual and missing power keep their place but draw nothing",
         {{sample(0, iPhone, 5), sample(0, watch, 2, DataSource::estimated), sample(1, mac, std::nullopt)},
          {sample(0, watch, 2, DataSource::estimated), sample(1, mac, std::nullopt), sample(2, mac, 30),
           sample(3, iPhone, 4, DataSource::manual)},
          {sample(1, mac, std::nullopt), sample(2, mac, 30), sample(3, iPhone, 4, DataSource::manual),
           sample(4, iPhone, 6)}}},
        {"an out-of-order sample aged out of the middle",
         {{sample(10, iPhone, 5), sample(5, mac, 30), sample(20, iPhone, 6)},
          {sample(10, iPhone, 5), sample(20, iPhone, 6), sample(30, mac, 31)}}},
        {"samples appended out of time order",
         {{sample(10, iPhone, 5), sample(20, iPhone, 6)},
          {sample(10, iPhone, 5), sample(20, iPhone, 6), sample(15, iPhone, 9), sample(12, mac, 30)},
          {sample(20, iPhone, 6), sample(15, iPhone, 9), sample(12, mac, 30), sample(25, iPhone, 7)}}},
        {"the same sample twice",
         {{sample(1, iPhone, 5), sample(2, iPhone, 6)},
          {sample(1, iPhone, 5), sample(2, iPhone, 6), sample(2, iPhone, 6)},
          {sample(2, iPhone, 6), sample(2, iPhone, 6), sample(3, iPhone, 7)}}},
        {"a window reloaded with other samples at the same times",
         {hour,
          {sample(0, iPhone, 9), sample(0, watch, 30), sample(3, iPhone, 6), sample(3, mac, 31), sample(6, iPhone, 7),
           sample(6, mac, 29), sample(9, iPhone, 5.5), sample(9, mac, 28), sample(12, iPhone, 6.5)}}},
        {"the window emptied and filled again", {hour, {}, {sample(30, watch, 2)}, withoutFirst(hour, 4)}},
        {"one name in two forms keeps the order in which the window first shows it",
         {{sample(0, decomposed, 5), sample(1, composed, 6), sample(2, decomposed, 7)},
          {sample(1, composed, 6), sample(2, decomposed, 7), sample(3, decomposed, 8)}}},
    };
}

}  // namespace

TEST(LivePowerLines, EqualTheWindowGroupedAgainAfterEveryTick)
{
    for (const Case& c : cases()) {
        // A fresh object for each case but the same one for its ticks, since carrying lines over
        // from the previous window is what is being tested.
        LivePowerLines lines(maxPoints);
        for (qsizetype tick = 0; tick < c.windows.size(); ++tick) {
            const QList<PowerSample>& window = c.windows.at(tick);
            // Must come before both checks: it brings the lines and the count to this window.
            lines.follow(window);
            EXPECT_EQ(lines.lines(), regrouped(window)) << c.what << ", tick " << tick;
            EXPECT_EQ(lines.realSampleCount(), realCount(window)) << c.what << ", tick " << tick;
        }
    }
}

TEST(LivePowerLines, FollowAWindowThatAgesOutByTimeOverManyTicks)
{
    // As the recorder keeps it: a few readings appended per tick, now and
    // then one late or estimated, and everything older than the window cut.
    const QStringList names{iPhone, mac, watch, composed, decomposed};
    // Seconds of history kept, with one tick per second; 150 ticks therefore replace the window
    // several times over.
    constexpr qint64 windowSeconds = 40;
    QList<PowerSample> window;
    LivePowerLines lines(maxPoints);
    for (qint64 tick = 0; tick < 150; ++tick) {
        // One more device every 20 ticks, from one up to five in ticks 80 to 99, then back to one
        // at tick 100. The two forms of the accented name do not return after that, and their last
        // samples are cut at tick 140.
        const qsizetype present = 1 + (tick / 20) % names.size();  // devices come and go
        for (qsizetype device = 0; device < present; ++device) {
            // A late sample is appended last but stamped 9 s back, so the window is not sorted by
            // time.
            const qint64 late = (tick + device) % 7 == 0 ? 9 : 0;
            // Every fifth sum of tick and device is estimated: it takes a place in the window but
            // must not be drawn or counted.
            const DataSource source = (tick + device) % 5 == 0 ? DataSource::estimated : DataSource::measured;
            window.append(sample(tick - late, names.at(device), double((tick * 7 + device) % 13), source));
        }
        // Removes by time and not from the front, because an expired late sample can stand behind
        // newer ones. The sample built here only supplies the limit's timestamp. The comparison is
        // strict, so a sample exactly 40 s old stays.
        window.removeIf(
            [&](const PowerSample& s) { return s.timestamp < sample(tick - windowSeconds, {}, {}).timestamp; });
        lines.follow(window);
        // Stops at the first tick that differs: later ticks build on the same state and would only
        // repeat the failure.
        ASSERT_EQ(lines.lines(), regrouped(window)) << "tick " << tick;
        ASSERT_EQ(lines.realSampleCount(), realCount(window)) << "tick " << tick;
    }
}
