#include "Features/Statistics/StatisticsFigures.h"
#include "Features/Support/FiguresPrint.h"
#include "Features/Support/ReadOrderStores.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

namespace {

using namespace ReadOrderStores;

constexpr double maxGap = 120;

// A week's window whose periods meet an hour into the stored samples.
StatisticsWindow windowOverTheSamples()
{
    const double week = 7 * 86'400;
    return StatisticsLoad::window(addSeconds(minute(periodsMeetAt), week), StatisticsPeriod::week);
}

// The statistics' load as the screen runs it, in the order asked for.
std::optional<StatisticsFigures> figuresOf(StoreContext& context, SampleOrder order)
{
    const StatisticsWindow window = windowOverTheSamples();
    const QTimeZone zone("Europe/Madrid");
    return load<StatisticsFigures>(context, {window.whole(), std::nullopt, order, SampleValues::figures},
                                   [window, zone](QList<PowerSample>&& samples) {
                                       return StatisticsLoad::compute(std::move(samples), window, maxGap, zone);
                                   });
}

class StatisticsReadOrderTest : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(StatisticsReadOrderTest, DeviceByDeviceGivesTheFiguresOfTimeOrder)
{
    StoreOf store(GetParam().samples());
    const auto byDevice = figuresOf(store.context(), SampleOrder::byDevice);
    const auto byTime = figuresOf(store.context(), SampleOrder::byTime);
    ASSERT_TRUE(byDevice && byTime);
    // What the comparison stands on: both periods, sessions, shares and
    // days across midnight to compare.
    ASSERT_TRUE(byTime->previous);
    ASSERT_FALSE(byTime->current.sessions.isEmpty());
    ASSERT_FALSE(byTime->distribution.isEmpty());
    ASSERT_GE(byTime->daily.size(), 2);

    using FiguresPrint::same;
    EXPECT_TRUE(same(byDevice->current, byTime->current));
    EXPECT_TRUE(same(byDevice->previous, byTime->previous));
    EXPECT_TRUE(same(byDevice->distribution, byTime->distribution));
    EXPECT_TRUE(same(byDevice->daily, byTime->daily));
    EXPECT_TRUE(same(*byDevice, *byTime));  // and nothing else tells the orders apart
}

INSTANTIATE_TEST_SUITE_P(Stores, StatisticsReadOrderTest, ::testing::ValuesIn(cases()), PrintedName());
