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
    place(std::max(1, m_columns));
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
    for (QWidget* card : std::as_const(m_cards))
        m_grid->removeWidget(card);
    for (int i = 0; i < m_cards.size(); ++i)
        m_grid->addWidget(m_cards.at(i), i / columns, i % columns);
}
