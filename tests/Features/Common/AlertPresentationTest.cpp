/*
 * Checks that one fixed instant is written as a short date and time in the language and the time
 * zone passed in.
 */
#include "Features/Common/AlertPresentation.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

struct TimeCase {
    QLocale::Language language;
    QLocale::Territory territory;
    const char* zone;
    const char* expected;
};

// Prints the zone and the expected text, which together tell the cases apart.
void PrintTo(const TimeCase& c, std::ostream* os) { *os << c.zone << ' ' << c.expected; }

class AlertTimeText : public ::testing::TestWithParam<TimeCase> {};

// 2026-12-16 17:05 UTC.
constexpr Timestamp fired = timestampFromMSecs(1'797'440'700'000);

TEST_P(AlertTimeText, AbbreviatedDateAndShortTimeInTheLocale)
{
    const TimeCase& c = GetParam();
    EXPECT_EQ(AlertPresentation::timeText(fired, QLocale(c.language, c.territory), QTimeZone(c.zone)),
              QString::fromUtf8(c.expected));
}

// Madrid is one hour ahead of UTC in December, so 17:05 becomes 18:05 there.
INSTANTIATE_TEST_SUITE_P(
    Locales, AlertTimeText,
    ::testing::Values(TimeCase{QLocale::Spanish, QLocale::Spain, "UTC", "16 de dic de 2026, 17:05"},
                      TimeCase{QLocale::Spanish, QLocale::Spain, "Europe/Madrid", "16 de dic de 2026, 18:05"},
                      TimeCase{QLocale::English, QLocale::UnitedStates, "UTC", "Dec 16, 2026, 5:05 PM"}),
    PrintedName());

}  // namespace
