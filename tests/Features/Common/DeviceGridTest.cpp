/*
 * Compares DeviceGrid with a simple reference grid that places every card again on each change.
 * Both are filled with the same cards at the same width, and their card rectangles must match
 * exactly. This is done for cards added before and after the grid is shown, and again while the
 * width moves between column counts. The expected counts follow from n columns needing n * 276 -
 * 16 pixels: 536 for two, 812 for three and 1088 for four.
 */
#include "Features/Common/DeviceGrid.h"

#include "Support/CaseName.h"

#include <QApplication>
#include <QGridLayout>
#include <QResizeEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

constexpr int minimum = 260;
constexpr int maximum = 360;
constexpr int columnSpacing = 16;
constexpr int rowSpacing = 12;

// The grid as it was built before: every card added re-placed all of them,
// as did a change of columns. Kept here as the reference its layout is
// compared with.
class ReplacingGrid final : public QWidget {
public:
    ReplacingGrid() : m_grid(new QGridLayout(this))
    {
        m_grid->setContentsMargins(0, 0, 0, 0);
        m_grid->setHorizontalSpacing(columnSpacing);
        m_grid->setVerticalSpacing(rowSpacing);
        m_grid->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        // Without a size constraint the layout does not force its minimum size on the widget, so
        // the widths set by the tests stand.
        m_grid->setSizeConstraint(QLayout::SetNoConstraint);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        // There are no cards yet; this only moves the column count from 0 to 1.
        place(1);
    }

    void addCard(QWidget* card)
    {
        card->setParent(this);
        card->setMinimumWidth(minimum);
        card->setMaximumWidth(maximum);
        m_cards.append(card);
        // place divides by the column count, so it must never be given 0.
        place(std::max(1, m_columns));
    }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        // The width comes from the event and the count from DeviceGrid's own rule, so a difference
        // between the two grids lies in placement and not in the number of columns.
        const int wanted = DeviceGrid::columnsFor(event->size().width(), minimum, columnSpacing);
        if (wanted != m_columns)
            place(wanted);
    }

private:
    void place(int columns)
    {
        // Every card leaves the layout before any returns, which keeps the layout's items in the
        // order the cards were added. removeWidget does not delete or hide a card. With 3 columns,
        // card 5 goes to row 5 / 3 = 1 and column 5 % 3 = 2.
        m_columns = columns;
        for (QWidget* card : std::as_const(m_cards))
            m_grid->removeWidget(card);
        for (int i = 0; i < m_cards.size(); ++i)
            m_grid->addWidget(m_cards.at(i), i / columns, i % columns);
    }

    QGridLayout* m_grid;
    QList<QWidget*> m_cards;
    int m_columns = 0;
};

// Cards of three heights, so rows differ.
QWidget* card(int index)
{
    auto* widget = new QWidget;
    // Heights run 40, 55, 70 and then repeat. The card has no parent until a grid takes it.
    widget->setFixedHeight(40 + index % 3 * 15);
    return widget;
}

// `count` cards in a grid `width` wide, added while the grid is shown at
// that width (each card placed as it comes) or before it is shown and sized
// (all placed at once by the change of columns).
template <typename Grid>
std::unique_ptr<Grid> built(Grid* grid, int count, int width, bool addWhileShown)
{
    // Takes ownership of the grid at once; the cards become its children and are deleted with it.
    std::unique_ptr<Grid> owned(grid);
    if (addWhileShown) {
        grid->resize(width, 600);
        grid->show();
    }
    for (int i = 0; i < count; ++i) {
        QWidget* next = card(i);
        grid->addCard(next);
        // A child added to a parent already on screen stays hidden until shown, and layouts give
        // hidden widgets no room.
        next->show();
    }
    if (!addWhileShown) {
        grid->resize(width, 600);
        grid->show();
    }
    // Lays the cards out now instead of on a later event, so geometry can be read as soon as this
    // returns.
    grid->layout()->activate();
    return owned;
}

QList<QRect> cardGeometries(const QWidget& grid)
{
    QList<QRect> result;
    // Goes by layout index, so two grids compare equal only if their cards are also in the same
    // order.
    for (int i = 0; i < grid.layout()->count(); ++i)
        result.append(grid.layout()->itemAt(i)->widget()->geometry());
    return result;
}

struct Case {
    const char* name;
    int count;
    int width;
    int columns;
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class DeviceGridLayout : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(DeviceGridLayout, PlacesCardsAsReplacingEveryCardDid)
{
    const Case& c = GetParam();
    for (const bool addWhileShown : {true, false}) {
        SCOPED_TRACE(addWhileShown ? "added while shown" : "added before shown");
        // Both grids are built by the same steps, so the reference also covers how the order of
        // adding and showing affects the result.
        const auto grid = built(new DeviceGrid(minimum, maximum, columnSpacing, rowSpacing), c.count, c.width,
                                addWhileShown);
        const auto reference = built(new ReplacingGrid, c.count, c.width, addWhileShown);
        ASSERT_EQ(grid->columns(), c.columns);

        // The cast needs DeviceGrid to keep a QGridLayout as its layout; getItemPosition is not
        // part of QLayout.
        auto* layout = static_cast<QGridLayout*>(grid->layout());
        ASSERT_EQ(layout->count(), c.count);
        for (int i = 0; i < c.count; ++i) {
            int row = -1;
            int column = -1;
            int rowSpan = 0;
            int columnSpan = 0;
            layout->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
            EXPECT_EQ(row, i / c.columns) << "card " << i;
            EXPECT_EQ(column, i % c.columns) << "card " << i;
        }
        const QList<QRect> placed = cardGeometries(*grid);
        // Two grids that were never laid out could agree with each other, so the widths are
        // checked first.
        EXPECT_TRUE(std::all_of(placed.cbegin(), placed.cend(), [](const QRect& r) { return r.width() >= minimum; }))
            << "the cards were never laid out";
        EXPECT_EQ(placed, cardGeometries(*reference));
        // The minimum width is that of one card however many columns are showing, so the grid can
        // still be made narrow enough to drop columns.
        EXPECT_EQ(grid->minimumSizeHint(), QSize(minimum, reference->minimumSizeHint().height()));
    }
}

INSTANTIATE_TEST_SUITE_P(Cards, DeviceGridLayout,
                         ::testing::Values(Case{"OneCardInOneColumn", 1, 300, 1},
                                           Case{"FiveCardsInOneColumn", 5, 400, 1},
                                           Case{"SevenCardsInTwoColumns", 7, 560, 2},
                                           Case{"ThirteenCardsInThreeColumns", 13, 850, 3},
                                           Case{"FortyCardsInFourColumns", 40, 1200, 4}),
                         CaseName());

TEST(DeviceGridResize, ReplacesEveryCardWhenTheColumnsChangeBothWays)
{
    const auto grid = built(new DeviceGrid(minimum, maximum, columnSpacing, rowSpacing), 9, 850, true);
    const auto reference = built(new ReplacingGrid, 9, 850, true);
    // Starting from 3 columns, these widths give 2, 4, 1 and 3, so each one changes the count,
    // both down and up.
    for (const int width : {560, 1200, 300, 850}) {
        grid->resize(width, 600);
        reference->resize(width, 600);
        grid->layout()->activate();
        reference->layout()->activate();
        EXPECT_EQ(grid->columns(), DeviceGrid::columnsFor(width, minimum, columnSpacing)) << width;
        EXPECT_EQ(cardGeometries(*grid), cardGeometries(*reference)) << width;
    }
}
