#include "Core/DurationText.h"
#include "Support/CaseName.h"

#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

struct DurationCase {
    double seconds;
    const char* text;
};

class DurationTextTable : public ::testing::TestWithParam<DurationCase> {};

}  // namespace

TEST_P(DurationTextTable, ShowsTheUnitsThatFitTheLength)
{
    LocaleScope scope(LocaleScope::spanish());
    EXPECT_EQ(durationText(GetParam().seconds), QString::fromUtf8(GetParam().text)) << GetParam().seconds;
}

INSTANTIATE_TEST_SUITE_P(
    Lengths, DurationTextTable,
    ::testing::Values(
        // Never less than one minute.
        DurationCase{0, "1 min"}, DurationCase{59, "1 min"}, DurationCase{60, "1 min"},
        // Minutes only below one hour, the seconds rounded.
        DurationCase{89, "1 min"}, DurationCase{90, "2 min"}, DurationCase{2700, "45 min"},
        DurationCase{3599, "60 min"},
        // Hours and minutes below one day, zero units left out.
        DurationCase{3600, "1 h"}, DurationCase{3900, "1 h 5 min"}, DurationCase{5400, "1 h 30 min"},
        DurationCase{7199, "2 h"}, DurationCase{86399, "24 h"},
        // Days and hours from one day on, without minutes.
        DurationCase{86400, "1 d"}, DurationCase{90000, "1 d 1 h"}, DurationCase{1500 * 60, "1 d 1 h"},
        DurationCase{3 * 86400 + 1799, "3 d"}, DurationCase{3 * 86400 + 1800, "3 d 1 h"},
        DurationCase{400 * 86400.0, "400 d"},
        // Nothing to show.
        DurationCase{-1, "No disponible"}, DurationCase{-60, "No disponible"},
        DurationCase{std::numeric_limits<double>::quiet_NaN(), "No disponible"},
        DurationCase{std::numeric_limits<double>::infinity(), "No disponible"}),
    [](const auto& info) {
        return numberedCase(
            info,
            QStringLiteral("%1 s %2").arg(info.param.seconds).arg(QString::fromUtf8(info.param.text)).toStdString());
    });

TEST(DurationText, MinutesAreTakenAsSixtySecondsEach)
{
    EXPECT_EQ(durationTextOfMinutes(0), QStringLiteral("1 min"));
    EXPECT_EQ(durationTextOfMinutes(90), QStringLiteral("1 h 30 min"));
    EXPECT_EQ(durationTextOfMinutes(1500), QStringLiteral("1 d 1 h"));
    EXPECT_EQ(durationTextOfMinutes(-1), QStringLiteral("No disponible"));
    // The largest count of minutes still gives a text, without grouping.
    EXPECT_EQ(durationTextOfMinutes(std::numeric_limits<int>::max()), QStringLiteral("1491308 d 2 h"));
}
