/*
 * Checks where a wrapping layout puts its items and how a page header arranges a wide trailing
 * widget. One parameterised test builds boxes from a table of specs, calls setGeometry by hand on
 * a container that is never shown, and compares the resulting rectangles. Two plain tests cover
 * the size the layout asks for and insertion at the front. The header tests share a fixture that
 * sizes and shows a real header, flushes its pending layout, and only then reads where the
 * trailing box landed.
 */
#include "DesignSystem/Components/FlowLayout.h"
#include "DesignSystem/Components/PageHeader.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <vector>

namespace {

// A widget with a chosen size hint and minimum width; growing ones expand.
class Box final : public QWidget {
public:
    // The height policy is Fixed either way, so a growing box expands sideways only. Hint and
    // minimum are separate because the table tells them apart: a growing box may hint 1000 and
    // still join a line at its minimum of 150.
    Box(QSize hint, int minimumWidth, bool grows) : m_hint(hint)
    {
        setMinimumWidth(minimumWidth);
        setSizePolicy(grows ? QSizePolicy::Expanding : QSizePolicy::Preferred, QSizePolicy::Fixed);
    }
    QSize sizeHint() const override { return m_hint; }

private:
    QSize m_hint;
};

struct BoxSpec {
    int hintWidth;
    int minimumWidth;
    bool grows;
    int height = 20;
};

// `expected` holds one rectangle per entry of `boxes`, in the same order. It must not be empty,
// since the test dereferences its lowest rectangle.
struct FlowCase {
    const char* name;
    int width;
    Qt::Alignment alignment;
    std::vector<BoxSpec> boxes;
    std::vector<QRect> expected;
};

void PrintTo(const FlowCase& c, std::ostream* out) { *out << c.name; }

constexpr BoxSpec fixed100{100, 100, false};

class FlowLayoutPlacement : public ::testing::TestWithParam<FlowCase> {};

// Items 10 apart side by side, lines 5 apart.
TEST_P(FlowLayoutPlacement, PlacesItemsInLinesThatWrapAtTheTrailingEdge)
{
    const FlowCase& c = GetParam();
    QWidget container;
    auto* flow = new FlowLayout(&container, 10, 5);
    flow->setAlignment(c.alignment);
    std::vector<Box*> boxes;
    for (const BoxSpec& spec : c.boxes) {
        auto* box = new Box({spec.hintWidth, spec.height}, spec.minimumWidth, spec.grows);
        box->setFixedHeight(spec.height);
        flow->addWidget(box);
        boxes.push_back(box);
    }
    // Places the boxes at once, without an event loop. The height of 1000 is more than the table's
    // cases need, so width alone decides the wrapping.
    flow->setGeometry(QRect(0, 0, c.width, 1000));
    ASSERT_EQ(boxes.size(), c.expected.size());
    for (std::size_t i = 0; i < boxes.size(); ++i)
        EXPECT_EQ(boxes[i]->geometry(), c.expected[i]) << "item " << i;
    const int bottom = std::max_element(c.expected.cbegin(), c.expected.cend(), [](const QRect& a, const QRect& b) {
                           return a.bottom() < b.bottom();
                       })->bottom();
    // QRect::bottom() is top + height - 1: a last line at y 25 and 20 high has its bottom at 44,
    // and the layout must ask for 45.
    EXPECT_EQ(flow->heightForWidth(c.width), bottom + 1);
}

INSTANTIATE_TEST_SUITE_P(Table, FlowLayoutPlacement,
                         ::testing::Values(FlowCase{"ItemsThatFitShareOneLine",
                                                    330,
                                                    Qt::AlignLeft,
                                                    {fixed100, fixed100, fixed100},
                                                    {{0, 0, 100, 20}, {110, 0, 100, 20}, {220, 0, 100, 20}}},
                                           FlowCase{"TheItemThatWouldPassTheEdgeStartsTheNextLine",
                                                    300,
                                                    Qt::AlignLeft,
                                                    {fixed100, fixed100, fixed100},
                                                    {{0, 0, 100, 20}, {110, 0, 100, 20}, {0, 25, 100, 20}}},
                                           FlowCase{"CentredLinesSplitTheirSpareWidth",
                                                    400,
                                                    Qt::AlignHCenter,
                                                    {fixed100, fixed100, {300, 300, false}},
                                                    {{95, 0, 100, 20}, {205, 0, 100, 20}, {50, 25, 300, 20}}},
                                           FlowCase{"AGrowingItemTakesWhatItsLineLeaves",
                                                    400,
                                                    Qt::AlignLeft,
                                                    {{60, 50, true}, fixed100},
                                                    {{0, 0, 290, 20}, {300, 0, 100, 20}}},
                                           FlowCase{"AGrowingItemJoinsALineByItsMinimumNotItsHint",
                                                    300,
                                                    Qt::AlignLeft,
                                                    {{1000, 150, true}, fixed100},
                                                    {{0, 0, 190, 20}, {200, 0, 100, 20}}},
                                           FlowCase{"GrowingItemsOfALineEndUpEqual",
                                                    310,
                                                    Qt::AlignLeft,
                                                    {{60, 50, true}, {200, 120, true}},
                                                    {{0, 0, 150, 20}, {160, 0, 150, 20}}},
                                           FlowCase{"AGrowingItemKeepsItsMinimumWhenTheShareIsSmaller",
                                                    310,
                                                    Qt::AlignLeft,
                                                    {{60, 50, true}, {200, 200, true}},
                                                    {{0, 0, 100, 20}, {110, 0, 200, 20}}},
                                           FlowCase{"AnItemWiderThanTheLineGetsTheLineWidth",
                                                    200,
                                                    Qt::AlignLeft,
                                                    {fixed100, {500, 50, false}},
                                                    {{0, 0, 100, 20}, {0, 25, 200, 20}}},
                                           FlowCase{"ItemsAreCentredOnTheTallestOfTheirLine",
                                                    400,
                                                    Qt::AlignLeft,
                                                    {{100, 100, false, 20}, {100, 100, false, 40}},
                                                    {{0, 10, 100, 20}, {110, 0, 100, 40}}}),
                         CaseName());

TEST(FlowLayout, AsksForTheWidestItemAtLeastAndForOneLineAtBest)
{
    QWidget container;
    auto* flow = new FlowLayout(&container, 10, 5);
    flow->addWidget(new Box({100, 20}, 80, false));
    flow->addWidget(new Box({150, 30}, 120, false));
    auto* hidden = new Box({900, 20}, 900, false);
    flow->addWidget(hidden);
    // The container is never shown, so no box is on screen; the explicit hide() is what sets this
    // one apart. Its 900 would otherwise dominate both sizes below.
    hidden->hide();
    EXPECT_EQ(flow->minimumSize(), QSize(120, 30));
    // One line of both boxes with their gap: 100 + 10 + 150 = 260, as high as the taller one.
    EXPECT_EQ(flow->sizeHint(), QSize(260, 30));
    EXPECT_FALSE(flow->expandingDirections() & Qt::Horizontal);
    flow->addWidget(new Box({10, 20}, 10, true));
    EXPECT_TRUE(flow->expandingDirections() & Qt::Horizontal);
}

TEST(FlowLayout, InsertsAWidgetBeforeTheOthers)
{
    QWidget container;
    auto* flow = new FlowLayout(&container, 10, 5);
    auto* second = new Box({100, 20}, 100, false);
    flow->addWidget(second);
    auto* first = new Box({50, 20}, 50, false);
    flow->insertWidget(0, first);
    flow->setGeometry(QRect(0, 0, 400, 100));
    EXPECT_EQ(first->parentWidget(), &container);
    EXPECT_EQ(first->geometry(), QRect(0, 0, 50, 20));
    EXPECT_EQ(second->geometry(), QRect(60, 0, 100, 20));
}

class PageHeaderFit : public ::testing::Test {
protected:
    // `trailing` is declared before `header` because members are initialised in that order and the
    // header takes the pointer. The header becomes its ancestor and deletes it, so the fixture
    // does not.
    PageHeaderFit()
        : trailing(new Box({400, 30}, 400, false)),
          header(QStringLiteral("Historial"), QStringLiteral("Evolución de carga y consumo"), trailing)
    {}

    QRect placedAt(int width)
    {
        header.resize(width, header.heightForWidth(width));
        header.show();
        // Delivers the pending layout requests now; without this the trailing box could still have
        // an outdated geometry when it is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return QRect(trailing->mapTo(&header, QPoint(0, 0)), trailing->size());
    }

    Box* trailing;
    PageHeader header;
};

TEST_F(PageHeaderFit, PushesTheTrailingContentToTheTrailingEdgeWhereBothFit)
{
    const QRect trailingRect = placedAt(1000);
    // right() is the last pixel inside, so a box 400 wide starts at 600 and ends at 999.
    EXPECT_EQ(trailingRect.right(), 999);
    EXPECT_EQ(trailingRect.top(), (header.height() - trailingRect.height()) / 2);
}

TEST_F(PageHeaderFit, PutsTheTrailingContentUnderTheTitlesWhereBothDoNotFit)
{
    const auto* subtitle = header.findChild<QWidget*>(QStringLiteral("subtitle"));
    ASSERT_NE(subtitle, nullptr);
    // Beside a trailing box of 400, a width of 450 leaves at most 50 for the titles.
    const QRect trailingRect = placedAt(450);
    EXPECT_EQ(trailingRect.left(), 0);
    EXPECT_GT(trailingRect.top(), subtitle->mapTo(&header, QPoint(0, subtitle->height())).y());
    EXPECT_LE(trailingRect.bottom(), header.height() - 1);
}

}  // namespace
