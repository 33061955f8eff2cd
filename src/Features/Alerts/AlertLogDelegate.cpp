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

int AlertLogDelegate::rowHeight(const AlertRowContent& content, int width) const
{
    // Qt asks for every row's height several times a layout (the list's own
    // layout, the page fitting the list to its rows, painting), and shaping
    // the texts each time cost more than all the rest of the screen.
    static constexpr qsizetype kept = 1000;
    if (width != m_measuredWidth || m_heights.size() > kept) {
        m_heights.clear();
        m_measuredWidth = width;
    }
    const QString key = content.message + QChar(0) + content.time + (content.unread ? u'1' : u'0');
    if (const auto found = m_heights.constFind(key); found != m_heights.cend())
        return *found;
    const int height = m_painter.height(content, width);
    m_heights.insert(key, height);
    return height;
}

QSize AlertLogDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int width = rowWidth(option);
    const int row = rowHeight(AlertLogModel::contentOf(index), width);
    return QSize(width, row + gap + 1 + (isLast(index) ? 0 : gap));
}

void AlertLogDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const AlertRowContent content = AlertLogModel::contentOf(index);
    const QRect box = option.rect;
    const int height = rowHeight(content, box.width());
    const bool focused = (option.state & QStyle::State_HasFocus) && m_view && m_view->hasFocus();
    m_painter.paint(*painter, QRect(box.left(), box.top(), box.width(), height), content, focused);
    painter->fillRect(QRect(box.left(), box.top() + height + gap, box.width(), 1), OC::Palette::stroke.color());
}
