/*
 * Adds selection and a press action to what Qt already reports for the card's widget, reading the
 * state from the card and sending a press to its select().
 */
#include "Features/Chargers/PortCardAccessible.h"

#include "DesignSystem/AccessibleFactory.h"
#include "Features/Chargers/PortCard.h"

PortCardAccessible::PortCardAccessible(PortCard* card) : QAccessibleWidget(card, QAccessible::Grouping) {}

void PortCardAccessible::install() { installAccessibleInterface<PortCard, PortCardAccessible>(); }

QAccessible::State PortCardAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = card()->isSelected();
    return state;
}

QStringList PortCardAccessible::actionNames() const
{
    // Press is listed first, ahead of the actions inherited from the widget, which doAction()
    // passes on to the base.
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void PortCardAccessible::doAction(const QString& action)
{
    if (action == pressAction())
        card()->select();
    else
        QAccessibleWidget::doAction(action);
}

// The cast holds because the constructor accepts only a PortCard.
PortCard* PortCardAccessible::card() const { return static_cast<PortCard*>(widget()); }
