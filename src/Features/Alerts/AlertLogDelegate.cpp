#include "Features/Alerts/AlertLogDelegate.h"

#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertLogModel.h"

#include <QAbstractItemView>
#include <QPainter>

#include <algorithm>

AlertLogDelegate::AlertLogDelegate(QAbstractItemView* view) : QStyledItemDelegate(view), m_view(view) {}

int AlertLogDelegate::rowWidth(const QStyleOptionViewItem& option) const
{
    // Heights are asked for before the rows have a rectangle: the width is the view's.
    const int viewWidth = m_view ? m_view->viewport()->width() : 0;
    return std::max(AlertRowPainter::minimumWidth, viewWidth > 0 ? viewWidth : option.rect.width());
}

bool AlertLogDelegate::isLast(const QModelIndex& index)
{
    return index.row() == index.model()->rowCount(index.parent()) - 1;
}

QSize AlertLogDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = rowWidth(option);
    const int row = m_painter.height(AlertLogModel::contentOf(index), width);
    return QSize(width, row + gap + 1 + (isLast(index) ? 0 : gap));
}

void AlertLogDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AlertRowContent content = AlertLogModel::contentOf(index);
    const QRect box = option.rect;
    const int rowHeight = m_painter.height(content, box.width());
    const bool focused = (option.state & QStyle::State_HasFocus) && m_view && m_view->hasFocus();
    m_painter.paint(*painter, QRect(box.left(), box.top(), box.width(), rowHeight), content, focused);
    painter->fillRect(QRect(box.left(), box.top() + rowHeight + gap, box.width(), 1), OC::Palette::stroke.color());
}
