/*
 * Checks where TimeMarks puts the marks of a time axis and what it writes beside them.
 * TimeMarks::every takes a fixed stride in minutes, while TimeMarks::automatic picks the step from
 * the length of the range. The case tables give ranges in UTC and expect Spanish labels read on
 * the zone's own clock, so offsets and clock changes show up directly in the labels. Both table
 * tests also check that the marks rise and stay inside the range. The last two tests cover ranges
 * beyond the calendar and the wording in other locales.
 */
#include "Features/Common/TimeMarks.h"

#include "Support/CaseName.h"
#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// Each text passed in ends in Z, which makes Qt::ISODate read it as UTC; without it the result
// would depend on the time zone of the machine.
Timestamp utc(const char* iso) { return fromDateTime(QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate)); }

QStringList labelsOf(const QList<TimeMarks::Mark>& marks)
{
    QStringList labels;
    for (const auto& mark : marks)
        labels.append(mark.label);
    return labels;
}

// Marks lie inside the range, in order, one apart from the next.
void expectInsideAndAscending(const QList<TimeMarks::Mark>& marks, const TimeRange& range)
{
    // The end of the range counts as inside: a 6:00 to 7:00 hour has a mark at 7:00. An empty list
    // passes, so the callers compare the labels as well.
    for (qsizetype i = 0; i < marks.size(); ++i) {
        EXPECT_TRUE(range.contains(marks[i].time)) << marks[i].label.toStdString();
        if (i > 0) {
            EXPECT_LT(marks[i - 1].time, marks[i].time) << marks[i].label.toStdString();
        }
    }
}

// stride is in minutes. The range is given in UTC while labels follow zone, so the two differ by
// the zone's offset.
struct StrideCase {
    const char* name;
    const char* zone;
    const char* from;  // UTC
    const char* to;
    int stride;
    QStringList labels;  // Spanish hours and minutes of the zone's clock
};

// GoogleTest finds this by argument type, so it has to live in the namespace of StrideCase. A
// failure then prints the case's name instead of raw bytes.
void PrintTo(const StrideCase& c, std::ostream* os) { *os << c.name; }

class StrideMarks : public ::testing::TestWithParam<StrideCase> {};

TEST_P(StrideMarks, FallOnRoundTimesOfTheLocalClock)
{
    const StrideCase& c = GetParam();
    const QTimeZone zone(c.zone);
    // A system without data for the zone gives an invalid QTimeZone; stopping here names that zone
    // instead of failing on labels.
    ASSERT_TRUE(zone.isValid()) << c.zone;
    const TimeRange range{utc(c.from), utc(c.to)};
    // Kathmandu shows why the stride is counted on the local clock. At 5:45 ahead of UTC, 06:00
    // UTC is 11:45 there, so the first round ten is 11:50, or 06:05 UTC, and the last before 12:45
    // is 12:40. Counting in UTC would give 11:45, 11:55 and so on.
    const auto marks = TimeMarks::every(range, c.stride, zone, LocaleScope::spanish());
    EXPECT_EQ(labelsOf(marks), c.labels);
    expectInsideAndAscending(marks, range);
    // Reads the minutes in the case's zone, since 12:10 in Kathmandu is 06:25 UTC and would fail
    // there. A stride of 60 lets only whole hours pass.
    for (const auto& mark : marks)
        EXPECT_EQ(QDateTime::fromMSecsSinceEpoch(toMSecs(mark.time), zone).time().minute() % c.stride, 0);
}

// In Madrid the clock goes from 3:00 back to 2:00 at 01:00 UTC in October, so 2:50 is followed by
// 2:00 and 2:30 appears twice, still ten real minutes apart. In March it jumps from 2:00 to 3:00,
// so 1:50 is followed by 3:00. Lord Howe goes back only half an hour, from 2:00 to 1:30, which
// puts 90 real minutes between the marks 1:00 and 2:00. A stride of 7 does not divide the 1440
// minutes of a day and gives no marks.
INSTANTIATE_TEST_SUITE_P(
    Zones, StrideMarks,
    ::testing::Values(
        StrideCase{"utc_hour_has_both_ends",
                   "UTC",
                   "2024-03-10T06:00:00Z",
                   "2024-03-10T07:00:00Z",
                   10,
                   {"6:00", "6:10", "6:20", "6:30", "6:40", "6:50", "7:00"}},
        StrideCase{"kathmandu_quarter_to_the_hour",
                   "Asia/Kathmandu",
                   "2024-03-10T06:00:00Z",
                   "2024-03-10T07:00:00Z",
                   10,
                   {"11:50", "12:00", "12:10", "12:20", "12:30", "12:40"}},
        StrideCase{"eucla_quarter_to_the_hour",
                   "Australia/Eucla",
                   "2024-03-10T06:00:00Z",
                   "2024-03-10T07:00:00Z",
                   10,
                   {"14:50", "15:00", "15:10", "15:20", "15:30", "15:40"}},
        StrideCase{"chatham_summer",
                   "Pacific/Chatham",
                   "2024-03-10T06:00:00Z",
                   "2024-03-10T07:00:00Z",
                   10,
                   {"19:50", "20:00", "20:10", "20:20", "20:30", "20:40"}},
        StrideCase{"chatham_winter",
                   "Pacific/Chatham",
                   "2024-07-10T06:00:00Z",
                   "2024-07-10T07:00:00Z",
                   10,
                   {"18:50", "19:00", "19:10", "19:20", "19:30", "19:40"}},
        StrideCase{"repeated_hour_is_marked_twice",
                   "Europe/Madrid",
                   "2024-10-27T00:30:00Z",
                   "2024-10-27T01:30:00Z",
                   10,
                   {"2:30", "2:40", "2:50", "2:00", "2:10", "2:20", "2:30"}},
        StrideCase{"skipped_hour_is_not_marked",
                   "Europe/Madrid",
                   "2024-03-31T00:30:00Z",
                   "2024-03-31T01:30:00Z",
                   10,
                   {"1:30", "1:40", "1:50", "3:00", "3:10", "3:20", "3:30"}},
        StrideCase{"half_hour_shift_keeps_whole_hours",
                   "Australia/Lord_Howe",
                   "2024-04-06T13:30:00Z",
                   "2024-04-06T17:30:00Z",
                   60,
                   {"1:00", "2:00", "3:00", "4:00"}},
        StrideCase{
            "stride_not_dividing_a_day_gives_none", "UTC", "2024-03-10T06:00:00Z", "2024-03-10T07:00:00Z", 7, {}},
        StrideCase{"reversed_range_gives_none", "UTC", "2024-03-10T07:00:00Z", "2024-03-10T06:00:00Z", 10, {}}),
    CaseName());

// Carries no stride: the expected labels show which step was picked.
struct AutomaticCase {
    const char* name;
    const char* zone;
    const char* from;  // UTC
    const char* to;
    QStringList labels;  // Spanish
};

void PrintTo(const AutomaticCase& c, std::ostream* os) { *os << c.name; }

class AutomaticMarks : public ::testing::TestWithParam<AutomaticCase> {};

// The step grows until the marks fit. From 6:03 to 7:03 a mark every five minutes would make
// twelve, every ten makes six. A day in Kathmandu would hold twelve at two hours and holds eight
// at three, the fullest case in the table.
TEST_P(AutomaticMarks, TakeTheSmallestRoundStepWithinEightMarks)
{
    const AutomaticCase& c = GetParam();
    const QTimeZone zone(c.zone);
    ASSERT_TRUE(zone.isValid()) << c.zone;
    const TimeRange range{utc(c.from), utc(c.to)};
    const auto marks = TimeMarks::automatic(range, zone, LocaleScope::spanish());
    EXPECT_EQ(labelsOf(marks), c.labels);
    EXPECT_LE(marks.size(), TimeMarks::defaultMaximum);
    expectInsideAndAscending(marks, range);
}

// Labels change with the step: hours within a day, day and month from midnight to midnight, month
// and year for quarters, the year alone for decades. The day in Kathmandu writes its midnight as
// 0:00, while the day and a half in Madrid writes 11 mar, because its clock times repeat on a
// second date. Months are marked on Mondays, so March 2024 starts at the 4th. The year begins on
// 15 January, past that quarter's mark, so its first label is April.
INSTANTIATE_TEST_SUITE_P(
    Ranges, AutomaticMarks,
    ::testing::Values(AutomaticCase{"hour_every_ten_minutes",
                                    "UTC",
                                    "2024-03-10T06:03:00Z",
                                    "2024-03-10T07:03:00Z",
                                    {"6:10", "6:20", "6:30", "6:40", "6:50", "7:00"}},
                      AutomaticCase{"two_hours_at_chatham_every_half_hour",
                                    "Pacific/Chatham",
                                    "2024-07-10T06:00:00Z",
                                    "2024-07-10T08:00:00Z",
                                    {"19:00", "19:30", "20:00", "20:30"}},
                      AutomaticCase{"day_at_kathmandu_every_three_hours",
                                    "Asia/Kathmandu",
                                    "2024-03-10T06:07:00Z",
                                    "2024-03-11T06:07:00Z",
                                    {"12:00", "15:00", "18:00", "21:00", "0:00", "3:00", "6:00", "9:00"}},
                      AutomaticCase{"day_and_a_half_names_its_midnight",
                                    "Europe/Madrid",
                                    "2024-03-10T10:00:00Z",
                                    "2024-03-11T22:00:00Z",
                                    {"12:00", "18:00", "11 mar", "6:00", "12:00", "18:00"}},
                      AutomaticCase{"week_every_midnight",
                                    "UTC",
                                    "2024-03-10T06:00:00Z",
                                    "2024-03-17T06:00:00Z",
                                    {"11 mar", "12 mar", "13 mar", "14 mar", "15 mar", "16 mar", "17 mar"}},
                      AutomaticCase{"week_at_eucla_every_local_midnight",
                                    "Australia/Eucla",
                                    "2024-03-10T06:00:00Z",
                                    "2024-03-17T06:00:00Z",
                                    {"11 mar", "12 mar", "13 mar", "14 mar", "15 mar", "16 mar", "17 mar"}},
                      AutomaticCase{"month_on_mondays",
                                    "UTC",
                                    "2024-03-01T12:00:00Z",
                                    "2024-03-31T12:00:00Z",
                                    {"4 mar", "11 mar", "18 mar", "25 mar"}},
                      AutomaticCase{"year_every_quarter",
                                    "UTC",
                                    "2024-01-15T00:00:00Z",
                                    "2025-01-15T00:00:00Z",
                                    {"abr 2024", "jul 2024", "oct 2024", "ene 2025"}},
                      AutomaticCase{"century_every_twenty_years",
                                    "UTC",
                                    "1900-06-01T00:00:00Z",
                                    "2024-06-01T00:00:00Z",
                                    {"1920", "1940", "1960", "1980", "2000", "2020"}},
                      AutomaticCase{
                          "reversed_range_gives_none", "UTC", "2024-03-10T07:00:00Z", "2024-03-10T06:00:00Z", {}}),
    CaseName());

TEST(TimeMarks, RangesOffTheCalendarGetNoMarks)
{
    // The end is close to the largest signed 64-bit number and some 285 million years away. At one
    // mark every ten minutes the range would hold about 15 million million of them, so the call
    // has to give up rather than list them.
    const TimeRange far{timestampFromMSecs(0), timestampFromMSecs(9'000'000'000'000'000'000)};
    EXPECT_TRUE(TimeMarks::automatic(far, QTimeZone::utc()).isEmpty());
    EXPECT_TRUE(TimeMarks::every(far, 10, QTimeZone::utc()).isEmpty());
    // The mirror image: here the start is off the calendar and the end is an ordinary date.
    const TimeRange before{timestampFromMSecs(-9'000'000'000'000'000'000), timestampFromMSecs(0)};
    EXPECT_TRUE(TimeMarks::automatic(before, QTimeZone::utc()).isEmpty());
}

TEST(TimeMarks, LabelsFollowTheLocale)
{
    // The hour starts at 13:55, so the first half-hour mark is 14:00. value(0) returns a default
    // mark for an empty list, which makes a missing mark fail the comparison instead of reading
    // out of bounds.
    const TimeRange hour{utc("2024-03-10T13:55:00Z"), utc("2024-03-10T14:55:00Z")};
    // The C locale's short time carries seconds; marks never do.
    EXPECT_EQ(TimeMarks::every(hour, 30, QTimeZone::utc(), QLocale::c()).value(0).label, QStringLiteral("14:00"));
    // The same mark in English uses the twelve-hour clock.
    EXPECT_EQ(TimeMarks::every(hour, 30, QTimeZone::utc(), LocaleScope::english()).value(0).label,
              QStringLiteral("2:00 PM"));
    // The first midnight after the start is 11 March. English puts the month first, where the
    // Spanish cases above have 11 mar.
    const TimeRange week{utc("2024-03-10T06:00:00Z"), utc("2024-03-17T06:00:00Z")};
    EXPECT_EQ(TimeMarks::automatic(week, QTimeZone::utc(), LocaleScope::english()).value(0).label,
              QStringLiteral("Mar 11"));
}

}  // namespace
