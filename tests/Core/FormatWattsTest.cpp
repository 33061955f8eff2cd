/*
 * Pins how watts are rounded and written under the Spanish locale, and the text for an absent
 * value.
 */
#include "Core/Format.h"

#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

TEST(FormatWatts, OneFractionDigitBelowTenWattsInMagnitude)
{
    LocaleScope scope(LocaleScope::spanish());
    // The digit count is chosen before rounding: 9.96 is below 10, so it keeps one digit and reads
    // 10,0, while 10.0 itself reads 10.
    const std::pair<double, const char*> cases[] = {
        {9.94, "9,9 W"}, {9.96, "10,0 W"}, {10.0, "10 W"},   {10.2, "10 W"},   {4.56, "4,6 W"},
        {12.4, "12 W"},  {0.0, "0,0 W"},   {-9.5, "-9,5 W"}, {-12.0, "-12 W"}, {200.0, "200 W"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(Format::watts(value), QString::fromUtf8(text)) << value;
}

TEST(FormatWatts, MissingValueIsNotAvailable)
{
    EXPECT_EQ(Format::watts(std::optional<double>()), QStringLiteral("No disponible"));
    LocaleScope scope(LocaleScope::spanish());
    EXPECT_EQ(Format::watts(std::optional<double>(7.5)), QStringLiteral("7,5 W"));
}
