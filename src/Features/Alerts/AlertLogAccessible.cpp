/*
 * Gives the log's painted rows, which are no widgets, accessible objects of their own. Child
 * numbers, screen points and child objects are translated to and from model indexes, and m_rows
 * supplies the object for an index, using the factory set in the constructor. Row objects act
 * through the log itself.
 */
#include "Features/Alerts/AlertLogAccessible.h"

#include "DesignSystem/AccessibleFactory.h"
#include "Features/Alerts/AlertLogView.h"
#include "Features/Common/PaintedRowAccessible.h"

#include <memory>

namespace {

// One painted row of the log.
class AlertRowAccessible final : public PaintedRowAccessible {
public:
    AlertRowAccessible(AlertLogView* log, const QModelIndex& index) : PaintedRowAccessible(log, index) {}

    QString text(QAccessible::Text kind) const override
    {
        return isValid() && kind == QAccessible::Name ? index().data(Qt::AccessibleTextRole).toString() : QString();
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QStringList actionNames() const override
    {
        // A row that is no longer valid, or a disabled log, offers no action; doAction checks this
        // same list, so it does nothing then either.
        return isValid() && log()->isEnabled() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString& action) override
    {
        if (actionNames().contains(action))
            log()->activate(index());
    }

private:
    AlertLogView* log() const { return static_cast<AlertLogView*>(view()); }

    // Follows the log's visibility, not the row's scroll position.
    bool isHidden() const override { return !log()->isVisible(); }
};

}  // namespace

AlertLogAccessible::AlertLogAccessible(AlertLogView* log)
    : QAccessibleWidget(log, QAccessible::List),
      m_rows([log](const QModelIndex& index) { return std::make_unique<AlertRowAccessible>(log, index); })
{}

void AlertLogAccessible::install() { installAccessibleInterface<AlertLogView, AlertLogAccessible>(); }

// The zero without a model also protects child(), whose range check then returns before the model
// is used.
int AlertLogAccessible::childCount() const { return log()->model() ? log()->model()->rowCount() : 0; }

QAccessibleInterface* AlertLogAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return m_rows.row(log()->model()->index(index, 0));
}

int AlertLogAccessible::indexOfChild(const QAccessibleInterface* child) const { return m_rows.indexOf(child).row(); }

QAccessibleInterface* AlertLogAccessible::childAt(int x, int y) const
{
    // The point comes in screen coordinates, while indexAt expects the viewport's.
    const QModelIndex index = log()->indexAt(log()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? m_rows.row(index) : nullptr;
}

AlertLogView* AlertLogAccessible::log() const { return static_cast<AlertLogView*>(widget()); }
