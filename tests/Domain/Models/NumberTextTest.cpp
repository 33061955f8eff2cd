/*
 * Pins the text NumberText produces for doubles: a set number of decimals, the shortest form and a
 * truncated whole number. The cases sit where naive formatting goes wrong: locale commas, negative
 * zero and values outside the qint64 range.
 */
#include "Domain/Models/NumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <limits>

TEST(NumberText, FixedIsLocaleIndependentAndNeverNegativeZero)
{
    // Where this locale is installed, C formatting writes a decimal comma, so locale-dependent
    // code would give 12,346 below.
    const char* previous = std::setlocale(LC_NUMERIC, "es_ES.UTF-8");
    EXPECT_EQ(NumberText::fixed(12.3456, 3), QStringLiteral("12.346"));
    EXPECT_EQ(NumberText::fixed(-1.5, 3), QStringLiteral("-1.500"));
    EXPECT_EQ(NumberText::fixed(40.0, 1), QStringLiteral("40.0"));
    EXPECT_EQ(NumberText::fixed(-0.0, 1), QStringLiteral("0.0"));
    // The sign has to be judged after rounding: -0.0001 is negative, but at three decimals only
    // zeros are left.
    EXPECT_EQ(NumberText::fixed(-0.0001, 3), QStringLiteral("0.000"));
    EXPECT_EQ(NumberText::fixed(1e6, 0), QStringLiteral("1000000"));
    std::setlocale(LC_NUMERIC, previous ? previous : "C");
}

TEST(NumberText, ShortestWritesWholeValuesWithPointZero)
{
    EXPECT_EQ(NumberText::shortest(1700000000.0), QStringLiteral("1700000000.0"));
    EXPECT_EQ(NumberText::shortest(1700000000.25), QStringLiteral("1700000000.25"));
    EXPECT_EQ(NumberText::shortest(0.1), QStringLiteral("0.1"));
    EXPECT_EQ(NumberText::shortest(-0.0), QStringLiteral("0.0"));
}

TEST(NumberText, WholeNumberTruncatesAndGuardsTheCast)
{
    EXPECT_EQ(NumberText::wholeNumber(22.5), QStringLiteral("22"));
    EXPECT_EQ(NumberText::wholeNumber(200.0), QStringLiteral("200"));
    EXPECT_EQ(NumberText::wholeNumber(-0.7), QStringLiteral("0"));
    EXPECT_EQ(NumberText::wholeNumber(std::numeric_limits<double>::quiet_NaN()), QStringLiteral("0"));
    EXPECT_EQ(NumberText::wholeNumber(std::numeric_limits<double>::infinity()), QStringLiteral("9223372036854775807"));
    EXPECT_EQ(NumberText::wholeNumber(-1e300), QStringLiteral("-9223372036854775808"));
    // 2^63 is one above the largest qint64, so no integer comes back; -2^63 is exactly the
    // smallest and converts.
    EXPECT_FALSE(NumberText::truncatedInteger(9223372036854775808.0));
    EXPECT_EQ(NumberText::truncatedInteger(-9223372036854775808.0), std::numeric_limits<qint64>::min());
}
