#include "Features/Shell/SidebarRowAccessible.h"

#include "Features/Shell/SidebarRow.h"

#include <mutex>

namespace {

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (className == QLatin1String("SidebarRow")) {
        if (auto* row = qobject_cast<SidebarRow*>(object))
            return new SidebarRowAccessible(row);
    }
    return nullptr;
}

}  // namespace

SidebarRowAccessible::SidebarRowAccessible(SidebarRow* row) : QAccessibleWidget(row, QAccessible::PageTab) {}

void SidebarRowAccessible::install()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(accessibleFor); });
}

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
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void SidebarRowAccessible::doAction(const QString& action)
{
    if (action == pressAction())
        row()->click();
    else
        QAccessibleWidget::doAction(action);
}

SidebarRow* SidebarRowAccessible::row() const { return static_cast<SidebarRow*>(widget()); }
