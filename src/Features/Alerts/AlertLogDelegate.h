#pragma once

#include "Features/Common/AlertRowPainter.h"

#include <QHash>
#include <QStyledItemDelegate>

class QAbstractItemView;

// Paints the alert log's rows from AlertLogModel's data, as the dashboard's
// AlertRow looks, each followed by a divider: a log of two hundred events
// needs no widget per row. A row is as tall as its message needs at the
// view's width.
class AlertLogDelegate final : public QStyledItemDelegate {
    Q_OBJECT

public:
    static constexpr int gap = 12;  // between a row and its divider, and the divider and the next row

    explicit AlertLogDelegate(QAbstractItemView* view);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    int rowWidth(const QStyleOptionViewItem& option) const;
    int rowHeight(const AlertRowContent& content, int width) const;
    static bool isLast(const QModelIndex& index);

    QAbstractItemView* m_view;
    AlertRowPainter m_painter;
    // Row heights at m_measuredWidth, by what decides them.
    mutable QHash<QString, int> m_heights;
    mutable int m_measuredWidth = -1;
};
