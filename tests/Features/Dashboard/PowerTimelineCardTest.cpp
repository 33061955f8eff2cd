/*
 * Takes one card through a chart, a failed read, the chart again and an empty hour by calling
 * update() each time. Reusing the card matters: every step must also hide what the step before had
 * shown. Child widgets are found by type or object name and asked whether they would be visible.
 */
#include "Features/Dashboard/PowerTimelineCard.h"

#include "DesignSystem/Components/EmptyStateView.h"
#include "Features/Common/PowerChart.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Support/ScreenRulesSupport.h"
#include "Support/LocaleScope.h"

#include <gtest/gtest.h>

// The last hour's card in its three states: the stored hour unread (why,
// never "Recopilando mediciones", which would claim there is no history),
// too few samples to chart, and the chart.

using namespace ScreenRulesSupport;

namespace {

// The card is not shown on screen in this test, so isVisible() would be false for its children;
// isVisibleTo() asks whether the child would appear if the card did. A child not created yet
// counts as not shown.
bool shows(const PowerTimelineCard& card, const char* name)
{
    const auto* child = card.findChild<QWidget*>(QString::fromLatin1(name));
    return child && child->isVisibleTo(&card);
}

bool showsChart(const PowerTimelineCard& card)
{
    const auto* chart = card.findChild<PowerChartView*>();
    return chart && chart->isVisibleTo(&card);
}

TEST(PowerTimelineCard, AnUnreadLastHourSaysWhyInPlaceOfTheChartUntilItIsRead)
{
    LocaleScope locale(LocaleScope::spanish());
    // Two real samples, the fewest that make a chart.
    const QList<PowerSample> hour{sample(0, QStringLiteral("Mac"), 20), sample(60, QStringLiteral("Mac"), 22)};
    PowerTimelineCard card;
    card.update(hour, std::nullopt, {}, std::nullopt);
    ASSERT_TRUE(showsChart(card));

    // The list is as empty as in the last step; only the reason tells a failed read from an hour
    // without samples.
    card.update({}, QStringLiteral("el disco está averiado"), {}, std::nullopt);
    // Kept for the later steps, which expect the same note to be hidden and not deleted.
    const auto* note = card.findChild<ReadFailureNote*>(QStringLiteral("timelineReadFailure"));
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isVisibleTo(&card));
    EXPECT_EQ(note->text(), QStringLiteral("No se pudo leer: el disco está averiado"));
    EXPECT_FALSE(showsChart(card));
    EXPECT_FALSE(shows(card, "timelineCollecting")) << "an unread hour is no hour without samples";

    card.update(hour, std::nullopt, {}, std::nullopt);
    EXPECT_TRUE(showsChart(card));
    EXPECT_FALSE(note->isVisibleTo(&card));

    card.update({}, std::nullopt, {}, std::nullopt);
    EXPECT_TRUE(shows(card, "timelineCollecting"));
    EXPECT_FALSE(showsChart(card));
    EXPECT_FALSE(note->isVisibleTo(&card));
}

}  // namespace
