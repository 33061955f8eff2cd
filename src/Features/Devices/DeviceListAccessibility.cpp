#include "Features/Devices/DeviceListAccessibility.h"

#include "Features/Devices/DetectionRow.h"
#include "Features/Devices/DeviceListView.h"
#include "Features/Devices/DeviceRowDelegate.h"

#include <QAccessibleWidget>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QWindow>

#include <mutex>

namespace {

// The rows a person can see, in order: the search hides the others. The item
// view numbers its focus and selection events the same way.
QList<int> shownRows(const QListWidget& list)
{
    QList<int> rows;
    for (int row = 0; row < list.count(); ++row) {
        if (!list.isRowHidden(row))
            rows.append(row);
    }
    return rows;
}

// A painted row: a section header, or a registered device with its actions.
class PaintedRowAccessible final : public QAccessibleInterface, public QAccessibleActionInterface {
public:
    PaintedRowAccessible(DeviceListView* list, const QModelIndex& index) : m_list(list), m_index(index) {}

    const QPersistentModelIndex& index() const { return m_index; }

    bool isValid() const override { return m_list && m_index.isValid(); }
    QObject* object() const override { return nullptr; }
    QWindow* window() const override { return m_list ? m_list->window()->windowHandle() : nullptr; }
    QAccessibleInterface* parent() const override
    {
        return m_list ? QAccessible::queryAccessibleInterface(m_list.data()) : nullptr;
    }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name: {
            const QVariant name = m_index.data(Qt::AccessibleTextRole);
            return name.isValid() ? name.toString() : m_index.data(Qt::DisplayRole).toString();
        }
        case QAccessible::Description: return m_index.data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }
    void setText(QAccessible::Text, const QString&) override {}

    QRect rect() const override
    {
        if (!isValid())
            return {};
        const QRect area = m_list->visualRect(m_index);
        return QRect(m_list->viewport()->mapToGlobal(area.topLeft()), area.size());
    }

    QAccessible::Role role() const override
    {
        return m_index.data(DeviceRowDelegate::KindRole).toInt() == DeviceRowDelegate::header ? QAccessible::Heading
                                                                                              : QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state;
        if (!isValid()) {
            state.invalid = true;
            return state;
        }
        if (m_list->isRowHidden(m_index.row()))
            state.invisible = true;
        if (!m_list->visualRect(m_index).intersects(m_list->viewport()->rect()))
            state.offscreen = true;
        if (!m_list->isEnabled())
            state.disabled = true;
        if (m_index.flags() & Qt::ItemIsSelectable) {
            state.selectable = true;
            state.focusable = true;
            state.selected = m_list->selectionModel()->isSelected(m_index);
            state.focused = m_list->hasFocus() && m_list->currentIndex() == m_index;
        }
        return state;
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        return type == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface*>(this) : nullptr;
    }

    // Pressing a device selects it (its detail shows); its other actions
    // are those of its menu.
    QStringList actionNames() const override
    {
        if (!isValid() || !(m_index.flags() & Qt::ItemIsSelectable))
            return {};
        return QStringList{pressAction()} + DeviceListView::actionsOf(m_index);
    }

    void doAction(const QString& action) override
    {
        if (!actionNames().contains(action))
            return;
        if (action == pressAction())
            m_list->setCurrentIndex(m_index);
        else
            m_list->triggerRowAction(m_index, action);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    QPointer<DeviceListView> m_list;
    QPersistentModelIndex m_index;
};

// The list: one child per row shown.
class DeviceListAccessible final : public QAccessibleWidget {
public:
    explicit DeviceListAccessible(DeviceListView* list) : QAccessibleWidget(list, QAccessible::List) {}

    ~DeviceListAccessible() override
    {
        for (const auto& [index, id] : std::as_const(m_painted))
            QAccessible::deleteAccessibleInterface(id);
    }

    int childCount() const override { return int(shownRows(*list()).size()); }

    QAccessibleInterface* child(int position) const override
    {
        const QList<int> rows = shownRows(*list());
        if (position < 0 || position >= rows.size())
            return nullptr;
        const QModelIndex index = list()->model()->index(rows.at(position), 0);
        if (QWidget* widget = list()->indexWidget(index))
            return QAccessible::queryAccessibleInterface(widget);
        return paintedRow(index);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const QList<int> rows = shownRows(*list());
        for (qsizetype position = 0; position < rows.size(); ++position) {
            const QModelIndex index = list()->model()->index(rows.at(position), 0);
            QWidget* widget = list()->indexWidget(index);
            const bool same = widget ? child->object() == widget : paintedIndex(child) == index;
            if (same)
                return int(position);
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        if (!index.isValid() || list()->isRowHidden(index.row()))
            return nullptr;
        if (QWidget* widget = list()->indexWidget(index))
            return QAccessible::queryAccessibleInterface(widget);
        return paintedRow(index);
    }

private:
    DeviceListView* list() const { return static_cast<DeviceListView*>(widget()); }

    QModelIndex paintedIndex(const QAccessibleInterface* child) const
    {
        for (const auto& [index, id] : m_painted) {
            if (QAccessible::accessibleInterface(id) == child)
                return index;
        }
        return {};
    }

    // One interface per painted row for as long as the row lives, so that a
    // screen reader holding it keeps reading the same row.
    QAccessibleInterface* paintedRow(const QModelIndex& index) const
    {
        for (auto it = m_painted.begin(); it != m_painted.end();) {
            if (!it->first.isValid()) {
                QAccessible::deleteAccessibleInterface(it->second);
                it = m_painted.erase(it);
            } else if (it->first == index) {
                return QAccessible::accessibleInterface(it->second);
            } else {
                ++it;
            }
        }
        auto* row = new PaintedRowAccessible(list(), index);
        m_painted.append({QPersistentModelIndex(index), QAccessible::registerAccessibleInterface(row)});
        return row;
    }

    mutable QList<std::pair<QPersistentModelIndex, QAccessible::Id>> m_painted;
};

// A detected device's row: a list item of the list that shows it.
class DetectionRowAccessible final : public QAccessibleWidget {
public:
    explicit DetectionRowAccessible(DetectionRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    QAccessibleInterface* parent() const override
    {
        for (QWidget* above = widget()->parentWidget(); above; above = above->parentWidget()) {
            if (qobject_cast<DeviceListView*>(above))
                return QAccessible::queryAccessibleInterface(above);
        }
        return QAccessibleWidget::parent();
    }
};

QAccessibleInterface* accessibleFor(const QString& className, QObject* object)
{
    if (className == QLatin1String("DeviceListView")) {
        if (auto* list = qobject_cast<DeviceListView*>(object))
            return new DeviceListAccessible(list);
    }
    if (className == QLatin1String("DetectionRow")) {
        if (auto* row = qobject_cast<DetectionRow*>(object))
            return new DetectionRowAccessible(row);
    }
    return nullptr;
}

}  // namespace

namespace DeviceListAccessibility {

void install()
{
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(accessibleFor); });
}

}  // namespace DeviceListAccessibility
