/*
 * Checks how text typed into a field becomes a number and how a number becomes text to edit. The
 * two directions belong together: what editable() writes under the current locale, number() must
 * read back as the same double. Reading accepts a point or a comma whatever the locale, while
 * writing follows the locale.
 */
#include "Core/TypedInput.h"
#include "Support/CaseName.h"

#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(TypedInput, TrimsSpacesAndTabsButNotLineBreaks)
{
    EXPECT_EQ(TypedInput::trimmed(u" \t Móvil \t "), QStringLiteral("Móvil"));
    // A line break is not trimmed, and it also shields whatever lies behind it, so this text comes
    // back whole. For the same reason a lone line break is not blank.
    EXPECT_EQ(TypedInput::trimmed(u"\nMóvil\n"), QStringLiteral("\nMóvil\n"));
    EXPECT_TRUE(TypedInput::isBlank(u""));
    EXPECT_TRUE(TypedInput::isBlank(u" \t "));
    EXPECT_FALSE(TypedInput::isBlank(u"\n"));
}

namespace {

// An empty value means the text must be refused, which is different from being read as zero.
struct NumberCase {
    const char16_t* text;
    std::optional<double> value;
};

class TypedNumberTable : public ::testing::TestWithParam<NumberCase> {};

}  // namespace

TEST_P(TypedNumberTable, ReadsTheWholeTextWithAPointOrAComma)
{
    const auto [text, expected] = GetParam();
    const auto value = TypedInput::number(QStringView(text));
    // Asserted before the values are compared, since dereferencing an empty optional is undefined.
    ASSERT_EQ(value.has_value(), expected.has_value()) << QString::fromUtf16(text).toStdString();
    if (expected) {
        EXPECT_EQ(*value, *expected) << QString::fromUtf16(text).toStdString();
    }
}

// A single point or comma is the decimal mark and never a thousands separator, so "1.000,5" is
// refused rather than guessed at. Exponents work with either mark: "2,5e-1" is 0.25. Spaces and
// tabs around the number are dropped, but a line break is not, so "\n12" fails where " 12 "
// passes. Other scripts' digits and hexadecimal are refused too.
INSTANTIATE_TEST_SUITE_P(Texts, TypedNumberTable,
                         ::testing::Values(NumberCase{u"2,5", 2.5}, NumberCase{u"2.5", 2.5}, NumberCase{u" 12 ", 12.0},
                                           NumberCase{u"\t7,25\t", 7.25}, NumberCase{u"-3", -3.0},
                                           NumberCase{u"+4", 4.0}, NumberCase{u".5", 0.5}, NumberCase{u"5.", 5.0},
                                           NumberCase{u"1e3", 1000.0}, NumberCase{u"2,5e-1", 0.25},
                                           NumberCase{u"999999.5", 999999.5},
                                           // Not a number, or not only one.
                                           NumberCase{u"", std::nullopt}, NumberCase{u"   ", std::nullopt},
                                           NumberCase{u"12 W", std::nullopt}, NumberCase{u"abc", std::nullopt},
                                           NumberCase{u"1.000,5", std::nullopt}, NumberCase{u"1,000.5", std::nullopt},
                                           NumberCase{u"+-3", std::nullopt}, NumberCase{u"+", std::nullopt},
                                           NumberCase{u"1 2", std::nullopt}, NumberCase{u"\n12", std::nullopt},
                                           NumberCase{u"١٢", std::nullopt}, NumberCase{u"0x10", std::nullopt}),
                         [](const auto& info) {
                             // Texts such as "2,5" cannot serve as test names, which may hold only
                             // letters, digits and underscores, so the names come from a helper.
                             return numberedCase(info, QString::fromUtf16(info.param.text).toStdString());
                         });

// The optional holds a value here, so has_value() alone does not prove a usable number.
// Comparisons with NaN are false, so a check written as "at least the low end and at most the high
// end" refuses it.
TEST(TypedInput, NotANumberIsReadSoRangeChecksCanRefuseIt)
{
    const auto value = TypedInput::number(u"nan");
    ASSERT_TRUE(value.has_value());
    EXPECT_TRUE(std::isnan(*value));
}

TEST(TypedInput, EditableTextKeepsEveryDigitWithoutGrouping)
{
    {
        LocaleScope scope(LocaleScope::spanish());
        EXPECT_EQ(TypedInput::editable(7.5), QStringLiteral("7,5"));
        EXPECT_EQ(TypedInput::editable(2.55), QStringLiteral("2,55"));
        // Grouping would break the way back: "1.000" has one point, which number() takes as the
        // decimal mark, giving 1.
        EXPECT_EQ(TypedInput::editable(1000), QStringLiteral("1000"));
        EXPECT_EQ(TypedInput::editable(123456.75), QStringLiteral("123456,75"));
        EXPECT_EQ(TypedInput::editable(30), QStringLiteral("30"));
    }
    {
        LocaleScope scope(LocaleScope::english());
        EXPECT_EQ(TypedInput::editable(2.55), QStringLiteral("2.55"));
        EXPECT_EQ(TypedInput::editable(12500), QStringLiteral("12500"));
    }
}

TEST(TypedInput, EditableTextReadsBackAsTheSameValue)
{
    LocaleScope scope(LocaleScope::spanish());
    // The values include ones that a fixed number of decimals would spoil, such as a third and
    // 0.000123. The comparison is exact, so the text must carry enough digits to restore the same
    // double.
    for (const double value : {0.1, 2.55, 7.5, 12.5, 1000.0, 999999.5, 1.0 / 3.0, 0.000123, 65.5}) {
        const auto back = TypedInput::number(TypedInput::editable(value));
        ASSERT_TRUE(back.has_value()) << value;
        EXPECT_EQ(*back, value);
    }
}
