/*
 * Presents a checkable button to assistive technologies as a selectable page tab, by rewriting the
 * state the base class reports and adding a press action.
 */
#include "Features/Shell/SidebarRowAccessible.h"

#include "DesignSystem/AccessibleFactory.h"
#include "Features/Shell/SidebarRow.h"

SidebarRowAccessible::SidebarRowAccessible(SidebarRow* row) : QAccessibleWidget(row, QAccessible::PageTab) {}

void SidebarRowAccessible::install() { installAccessibleInterface<SidebarRow, SidebarRowAccessible>(); }

QAccessible::State SidebarRowAccessible::state() const
{
    // The row is checkable only to keep its selection; it is no check box.
    QAccessible::State state = QAccessibleWidget::state();
    state.checkable = false;
    state.checked = false;
    state.selectable = true;
    state.selected = row()->isSelected();
    return state;
}

QStringList SidebarRowAccessible::actionNames() const
{
    // Press comes first in the list, ahead of the actions the base class offers.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

// Pressing goes through click(), so it emits clicked and takes the same path as the mouse; the
// selected state changes only when the owner answers.
void SidebarRowAccessible::doAction(const QString& action)
{
    if (action == pressAction())
        row()->click();
    else
        QAccessibleWidget::doAction(action);
}

SidebarRow* SidebarRowAccessible::row() const { return static_cast<SidebarRow*>(widget()); }
