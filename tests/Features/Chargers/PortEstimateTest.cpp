/*
 * Checks how the text of a port's estimate field turns into one of three outcomes: store a number,
 * clear the estimate or revert. Formatting goes the other way, and the last test joins both
 * directions so that a shown value reads back as the stored one.
 */
#include "Features/Chargers/PortEstimate.h"
#include "Support/CaseName.h"

#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

namespace {

struct EstimateCase {
    const char* text;
    double portMax;
    PortEstimate::Outcome outcome;
};

class PortEstimateParse : public ::testing::TestWithParam<EstimateCase> {};

using O = PortEstimate::Outcome;

}  // namespace

TEST_P(PortEstimateParse, StoresClearsOrReverts)
{
    EXPECT_EQ(PortEstimate::parse(QString::fromUtf8(GetParam().text), GetParam().portMax), GetParam().outcome)
        << GetParam().text;
}

// The port's maximum is included: 100 is stored on a 100 W port and 100,01 reverts. Zero is a
// value to store, while blank text clears. Comma and dot both work as the decimal sign, and spaces
// around a number are ignored.
INSTANTIATE_TEST_SUITE_P(
    Texts, PortEstimateParse,
    ::testing::Values(EstimateCase{"12,5", 100, O::store(12.5)}, EstimateCase{"12.5", 100, O::store(12.5)},
                      EstimateCase{" 7 ", 100, O::store(7)}, EstimateCase{"0", 100, O::store(0)},
                      EstimateCase{"100", 100, O::store(100)}, EstimateCase{"22,5", 22.5, O::store(22.5)},
                      EstimateCase{"1e1", 22.5, O::store(10)}, EstimateCase{"+3", 22.5, O::store(3)},
                      EstimateCase{"", 100, O::clear()}, EstimateCase{" \t ", 100, O::clear()},
                      EstimateCase{"100,01", 100, O::revert()}, EstimateCase{"-1", 100, O::revert()},
                      EstimateCase{"abc", 100, O::revert()}, EstimateCase{"12 W", 100, O::revert()},
                      EstimateCase{"nan", 100, O::revert()}, EstimateCase{"inf", 100, O::revert()},
                      EstimateCase{"1,2,3", 100, O::revert()}),
    [](const auto& info) { return numberedCase(info, info.param.text); });

TEST(PortEstimate, FieldShowsTheStoredPrecision)
{
    LocaleScope locale(LocaleScope::spanish());
    EXPECT_EQ(PortEstimate::fieldText(std::nullopt), QString());
    EXPECT_EQ(PortEstimate::fieldText(12.5), QStringLiteral("12,5"));
    EXPECT_EQ(PortEstimate::fieldText(12.0), QStringLiteral("12"));
    // Both decimals are kept here, whereas the port card rounds its power to one.
    EXPECT_EQ(PortEstimate::fieldText(0.25), QStringLiteral("0,25"));
}

TEST(PortEstimate, ReturnOnTheShownTextKeepsTheStoredValue)
{
    // The two locales write 12.5 with a comma and with a dot, and both texts have to parse.
    for (const QLocale& l : {LocaleScope::spanish(), LocaleScope::english()}) {
        LocaleScope locale(l);
        // Rounding to one decimal would break this list: 7.25 would come back as 7.3 and 99.99 as
        // 100.
        for (const double stored : {12.5, 0.1, 22.5, 7.25, 99.99}) {
            EXPECT_EQ(PortEstimate::parse(PortEstimate::fieldText(stored), 100), O::store(stored))
                << stored << " " << l.name().toStdString();
        }
    }
}
