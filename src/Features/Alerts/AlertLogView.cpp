#include "Features/Alerts/AlertLogView.h"

#include "DesignSystem/ColorScheme.h"
#include "Features/Alerts/AlertLogAccessible.h"

#include <QKeyEvent>
#include <QResizeEvent>

AlertLogView::AlertLogView(QWidget* parent) : QListView(parent)
{
    AlertLogAccessible::install();
    setFrameShape(QFrame::NoFrame);
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setResizeMode(QListView::Adjust);
    setUniformItemSizes(false);
    setFocusPolicy(Qt::TabFocus);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    viewport()->setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The rows take their colours as they are painted.
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, viewport(), qOverload<>(&QWidget::update));
}

void AlertLogView::fitHeight()
{
    // Until a layout gives the list its width, rows measured would be
    // measured again at the width it gets.
    if (!testAttribute(Qt::WA_Resized)) {
        m_fitPending = true;
        return;
    }
    m_fitPending = false;
    int height = 0;
    if (model()) {
        for (int row = 0; row < model()->rowCount(rootIndex()); ++row)
            height += sizeHintForRow(row);
    }
    height += 2 * frameWidth();
    if (height != this->height())
        setFixedHeight(height);
}

void AlertLogView::resizeEvent(QResizeEvent* event)
{
    QListView::resizeEvent(event);
    // A new width wraps long messages differently; a new height alone changes nothing.
    if (m_fitPending || event->size().width() != event->oldSize().width())
        fitHeight();
}

void AlertLogView::activate(const QModelIndex& index)
{
    if (!index.isValid() || index.model() != model())
        return;
    setCurrentIndex(index);
    emit activated(index);
}

void AlertLogView::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Space && currentIndex().isValid()) {
        emit activated(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
}

void AlertLogView::dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight, const QList<int>& roles)
{
    QListView::dataChanged(topLeft, bottomRight, roles);
    // A row losing its unread dot may be shorter.
    scheduleDelayedItemsLayout();
    fitHeight();
}

void AlertLogView::rowsInserted(const QModelIndex& parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    fitHeight();
}

void AlertLogView::reset()
{
    QListView::reset();
    fitHeight();
}
