/*
 * Answers accessibility queries for one row that its view paints itself, so the row has no object
 * or children of its own. Place, focus and window are worked out from the view on each call, not
 * stored. The view is held by a guarded pointer and the row by a persistent index, so losing
 * either turns isValid() false instead of leaving a dangling reference.
 */
#include "Features/Common/PaintedRowAccessible.h"

#include <QAbstractItemView>
#include <QWindow>

PaintedRowAccessible::PaintedRowAccessible(QAbstractItemView* view, const QModelIndex& index)
    : m_view(view), m_index(index)
{}

PaintedRowAccessible::~PaintedRowAccessible() = default;

const QPersistentModelIndex& PaintedRowAccessible::index() const { return m_index; }

bool PaintedRowAccessible::isValid() const { return m_view && m_index.isValid(); }

QObject* PaintedRowAccessible::object() const { return nullptr; }

QWindow* PaintedRowAccessible::window() const { return m_view ? m_view->window()->windowHandle() : nullptr; }

QAccessibleInterface* PaintedRowAccessible::parent() const
{
    return m_view ? QAccessible::queryAccessibleInterface(m_view.data()) : nullptr;
}

QAccessibleInterface* PaintedRowAccessible::child(int) const { return nullptr; }

int PaintedRowAccessible::childCount() const { return 0; }

int PaintedRowAccessible::indexOfChild(const QAccessibleInterface*) const { return -1; }

QAccessibleInterface* PaintedRowAccessible::childAt(int, int) const { return nullptr; }

void PaintedRowAccessible::setText(QAccessible::Text, const QString&) {}

QRect PaintedRowAccessible::rect() const
{
    if (!isValid())
        return {};
    const QRect area = m_view->visualRect(m_index);
    // visualRect() is in viewport coordinates, so the mapping starts from the viewport; the view
    // itself may be offset by a frame or headers.
    return QRect(m_view->viewport()->mapToGlobal(area.topLeft()), area.size());
}

QAccessible::State PaintedRowAccessible::state() const
{
    QAccessible::State state;
    if (!isValid()) {
        state.invalid = true;
        return state;
    }
    if (isHidden())
        state.invisible = true;
    // A null rectangle intersects nothing, so a row without a place in the view counts as
    // offscreen too.
    if (!m_view->visualRect(m_index).intersects(m_view->viewport()->rect()))
        state.offscreen = true;
    if (!m_view->isEnabled())
        state.disabled = true;
    if (takesFocus()) {
        state.focusable = true;
        state.focused = m_view->hasFocus() && m_view->currentIndex() == m_index;
    }
    return state;
}

void* PaintedRowAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The action interface is a second base at its own address, so the cast must come before the
    // pointer turns into void*.
    return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
}

QStringList PaintedRowAccessible::keyBindingsForAction(const QString&) const { return {}; }

QAbstractItemView* PaintedRowAccessible::view() const { return m_view.data(); }

bool PaintedRowAccessible::takesFocus() const { return true; }
