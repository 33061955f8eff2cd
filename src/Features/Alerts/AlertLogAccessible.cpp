#include "Features/Alerts/AlertLogAccessible.h"

#include "Features/Alerts/AlertLogView.h"

#include <QPointer>
#include <QWindow>

#include <mutex>

namespace {

// One painted row of the log.
class AlertRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    AlertRowAccessible(AlertLogView* log, const QModelIndex& index) : m_log(log), m_index(index) {}

    bool isValid() const override { return m_log && m_index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_log ? m_log->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_log ? QAccessible::queryAccessibleInterface(m_log.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        return isValid() && kind == QAccessible::Name ? m_index.data(Qt::AccessibleTextRole).toString() : QString();
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect area = m_log->visualRect(m_index);
        return QRect(m_log->viewport()->mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::Role role() const override { return QAccessible::ListItem; }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (!m_log->isVisible())
            state.invisible = true;
        if (!m_log->visualRect(m_index).intersects(m_log->viewport()->rect()))
            state.offscreen = true;
        if (!m_log->isEnabled())
            state.disabled = true;
        state.focusable = true;
        state.focused = m_log->hasFocus() && m_log->currentIndex() == m_index;
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    QStringList actionNames() const override
    {
        return isValid() && m_log->isEnabled() ? QStringList{pressAction()} : QStringList();
    }

    void doAction(const QString& action) override
    {
        if (actionNames().contains(action))
            m_log->activate(m_index);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<AlertLogView> m_log;
    QPersistentModelIndex m_index;
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (className == QLatin1String("AlertLogView")) {
        if (auto* log = qobject_cast<AlertLogView*>(object))
            return new AlertLogAccessible(log);
    }
    return nullptr;
}

}  // namespace

AlertLogAccessible::AlertLogAccessible(AlertLogView* log) : QAccessibleWidget(log, QAccessible::List) {}

AlertLogAccessible::~AlertLogAccessible()
{
    for (const auto& [index, id] : std::as_const(m_rows))
        QAccessible::deleteAccessibleInterface(id);
}

void AlertLogAccessible::install()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(accessibleFor); });
}

int AlertLogAccessible::childCount() const { return log()->model() ? log()->model()->rowCount() : 0; }

QAccessibleInterface* AlertLogAccessible::child(int index) const
{
    if (index < 0 || index >= childCount())
        return nullptr;
    return row(log()->model()->index(index, 0));
}

int AlertLogAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    for (const auto& [index, id] : m_rows) {
        if (QAccessible::accessibleInterface(id) == child)
            return index.isValid() ? index.row() : -1;
    }
    return -1;
}

QAccessibleInterface* AlertLogAccessible::childAt(int x, int y) const
{
    const QModelIndex index = log()->indexAt(log()->viewport()->mapFromGlobal(QPoint(x, y)));
    return index.isValid() ? row(index) : nullptr;
}

AlertLogView* AlertLogAccessible::log() const { return static_cast<AlertLogView*>(widget()); }

QAccessibleInterface* AlertLogAccessible::row(const QModelIndex& index) const
{
    for (auto it = m_rows.begin(); it != m_rows.end();) {
        if (!it->first.isValid()) {
            QAccessible::deleteAccessibleInterface(it->second);
            it = m_rows.erase(it);
        } else if (it->first == index) {
            return QAccessible::accessibleInterface(it->second);
        } else {
            ++it;
        }
    }
    auto* made = new AlertRowAccessible(log(), index);
    m_rows.append({QPersistentModelIndex(index), QAccessible::registerAccessibleInterface(made)});
    return made;
}
