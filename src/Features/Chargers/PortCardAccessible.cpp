#include "Features/Chargers/PortCardAccessible.h"

#include "Features/Chargers/PortCard.h"

#include <mutex>

namespace {

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (className == QLatin1String("PortCard")) {
        if (auto* card = qobject_cast<PortCard*>(object))
            return new PortCardAccessible(card);
    }
    return nullptr;
}

}  // namespace

PortCardAccessible::PortCardAccessible(PortCard* card) : QAccessibleWidget(card, QAccessible::Grouping) {}

void PortCardAccessible::install()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(accessibleFor); });
}

QAccessible::State PortCardAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.selectable = true;
    state.selected = card()->isSelected();
    return state;
}

QStringList PortCardAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void PortCardAccessible::doAction(const QString& action)
{
    if (action == pressAction())
        card()->select();
    else
        QAccessibleWidget::doAction(action);
}

PortCard* PortCardAccessible::card() const { return static_cast<PortCard*>(widget()); }
