#include "Features/Common/DeviceGrid.h"

#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

DeviceGrid::DeviceGrid(int minimum, int maximum, int columnSpacing, int rowSpacing, QWidget* parent)
    : QWidget(parent),
      m_minimum(minimum),
      m_maximum(maximum),
      m_columnSpacing(columnSpacing),
      m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(columnSpacing);
    m_grid->setVerticalSpacing(rowSpacing);
    m_grid->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The grid's own minimum is that of its present columns; the widget's is one column's.
    m_grid->setSizeConstraint(QLayout::SetNoConstraint);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    place(1);
}

int DeviceGrid::columnsFor(int width, int minimum, int spacing)
{
    return std::max(1, (width + spacing) / std::max(1, minimum + spacing));
}

void DeviceGrid::addCard(QWidget* card)
{
    card->setParent(this);
    card->setMinimumWidth(m_minimum);
    card->setMaximumWidth(m_maximum);
    m_cards.append(card);
    // The cards before it keep their cells: only the new one is placed, so a
    // grid of n cards is built in n steps.
    const int columns = std::max(1, m_columns);
    const auto index = m_cards.size() - 1;
    m_grid->addWidget(card, int(index / columns), int(index % columns));
}

QSize DeviceGrid::minimumSizeHint() const
{
    // Fewer columns take over as the page narrows, so one column is the least.
    return {m_minimum, QWidget::minimumSizeHint().height()};
}

void DeviceGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int wanted = columnsFor(event->size().width(), m_minimum, m_columnSpacing);
    if (wanted != m_columns)
        place(wanted);
}

void DeviceGrid::place(int columns)
{
    m_columns = columns;
    // The layout holds the cards alone, in order. They are taken out from the
    // end and put back as the same items: removing a widget by name, or adding
    // one that was laid out before, searches the whole layout each time.
    QList<QLayoutItem*> items(m_grid->count());
    for (auto i = items.size(); i-- > 0;)
        items[i] = m_grid->takeAt(int(i));
    for (int i = 0; i < items.size(); ++i)
        m_grid->addItem(items.at(i), i / columns, i % columns);
}
