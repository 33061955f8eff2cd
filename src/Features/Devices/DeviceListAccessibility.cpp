/*
 * Describes the device list to assistive technologies, whose rows are mostly painted and so have
 * no widgets to speak for them. The list's interface numbers its children by visible row and
 * answers with a DeviceRowAccessible for a painted row or with the widget's own interface for a
 * detection. Actions asked of a painted row go back to DeviceListView, either as a change of the
 * current index or through triggerRowAction(). Child lookup by position, by interface and by point
 * must agree on which rows exist, so all of them leave out hidden rows.
 */
#include "Features/Devices/DeviceListAccessibility.h"

#include "DesignSystem/AccessibleFactory.h"
#include "Features/Common/PaintedRowAccessible.h"
#include "Features/Common/PaintedRowCache.h"
#include "Features/Devices/DetectionRow.h"
#include "Features/Devices/DeviceListView.h"
#include "Features/Devices/DeviceRowDelegate.h"

#include <QAccessibleWidget>

#include <memory>

namespace {

// The rows a person can see, in order: the search hides the others. The item
// view numbers its focus and selection events the same way.
QList<int> shownRows(const QListWidget& list)
{
    // Positions in the result are child numbers and its values are list rows. With five rows of
    // which 1 and 2 are hidden the result is 0, 3, 4, so child 1 is list row 3.
    QList<int> rows;
    for (int row = 0; row < list.count(); ++row) {
        if (!list.isRowHidden(row))
            rows.append(row);
    }
    return rows;
}

// A painted row: a section header, or a registered device with its actions.
class DeviceRowAccessible final : public PaintedRowAccessible {
public:
    DeviceRowAccessible(DeviceListView* list, const QModelIndex& index) : PaintedRowAccessible(list, index) {}

    QString text(QAccessible::Text kind) const override
    {
        if (!isValid())
            return {};
        switch (kind) {
        case QAccessible::Name: {
            // The accessible text takes precedence; the painted text stands in when an item sets
            // none.
            const QVariant name = index().data(Qt::AccessibleTextRole);
            return name.isValid() ? name.toString() : index().data(Qt::DisplayRole).toString();
        }
        case QAccessible::Description: return index().data(Qt::AccessibleDescriptionRole).toString();
        default: return {};
        }
    }

    QAccessible::Role role() const override
    {
        return index().data(DeviceRowDelegate::KindRole).toInt() == DeviceRowDelegate::header ? QAccessible::Heading
                                                                                              : QAccessible::ListItem;
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = PaintedRowAccessible::state();
        // Headers keep the base state, so they are not announced as something that can be
        // selected.
        if (isValid() && takesFocus()) {
            state.selectable = true;
            state.selected = list()->selectionModel()->isSelected(index());
        }
        return state;
    }

    // Pressing a device selects it (its detail shows); its other actions
    // are those of its menu.
    QStringList actionNames() const override
    {
        if (!isValid() || !takesFocus())
            return {};
        // The press action comes first, then the names stored on the item, which doAction() passes
        // back unchanged.
        return QStringList{pressAction()} + DeviceListView::actionsOf(index());
    }

    void doAction(const QString& action) override
    {
        // Checking against actionNames() also turns away headers and rows that are no longer
        // valid, since both offer no actions.
        if (!actionNames().contains(action))
            return;
        // Changing the current index takes the same path as a click: the list's currentItemChanged
        // signal leads to the new selection.
        if (action == pressAction())
            list()->setCurrentIndex(index());
        else
            list()->triggerRowAction(index(), action);
    }

private:
    // The cast holds because the constructor accepts nothing but a DeviceListView.
    DeviceListView* list() const { return static_cast<DeviceListView*>(view()); }

    // The search hides rows it does not match.
    bool isHidden() const override { return list()->isRowHidden(index().row()); }
    // Headers only name the section below them.
    bool takesFocus() const override { return bool(index().flags() & Qt::ItemIsSelectable); }
};

// The list: one child per row shown.
class DeviceListAccessible final : public QAccessibleWidget {
public:
    explicit DeviceListAccessible(DeviceListView* list)
        : QAccessibleWidget(list, QAccessible::List),
          m_painted([list](const QModelIndex& index) { return std::make_unique<DeviceRowAccessible>(list, index); })
    {}

    int childCount() const override { return int(shownRows(*list()).size()); }

    QAccessibleInterface* child(int position) const override
    {
        const QList<int> rows = shownRows(*list());
        if (position < 0 || position >= rows.size())
            return nullptr;
        const QModelIndex index = list()->model()->index(rows.at(position), 0);
        // Rows with a widget must answer with that widget's interface, so that its button can be
        // reached as well.
        if (QWidget* widget = list()->indexWidget(index))
            return QAccessible::queryAccessibleInterface(widget);
        return m_painted.row(index);
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        const QList<int> rows = shownRows(*list());
        for (qsizetype position = 0; position < rows.size(); ++position) {
            const QModelIndex index = list()->model()->index(rows.at(position), 0);
            QWidget* widget = list()->indexWidget(index);
            // The inverse of child(): a widget row is recognised by the object behind the
            // interface, a painted row by the index the cache holds for it. Both must mirror the
            // choice made in child(), or focus events would name the wrong child.
            const bool same = widget ? child->object() == widget : m_painted.indexOf(child) == index;
            if (same)
                return int(position);
        }
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        // The point arrives in screen coordinates, while indexAt() expects those of the viewport,
        // which differ from the list's own when there is a frame.
        const QModelIndex index = list()->indexAt(list()->viewport()->mapFromGlobal(QPoint(x, y)));
        if (!index.isValid() || list()->isRowHidden(index.row()))
            return nullptr;
        if (QWidget* widget = list()->indexWidget(index))
            return QAccessible::queryAccessibleInterface(widget);
        return m_painted.row(index);
    }

private:
    DeviceListView* list() const { return static_cast<DeviceListView*>(widget()); }

    // Mutable because the const lookups above fetch their rows through it.
    mutable PaintedRowCache m_painted;
};

// A detected device's row: a list item of the list that shows it.
class DetectionRowAccessible final : public QAccessibleWidget {
public:
    explicit DetectionRowAccessible(DetectionRow* row) : QAccessibleWidget(row, QAccessible::ListItem) {}

    QAccessibleInterface* parent() const override
    {
        // An item view places its row widgets inside its viewport, so the direct parent is not the
        // list. Walking up to the list makes this parent match the one that counts the row as its
        // child.
        for (QWidget* above = widget()->parentWidget(); above; above = above->parentWidget()) {
            if (qobject_cast<DeviceListView*>(above))
                return QAccessible::queryAccessibleInterface(above);
        }
        return QAccessibleWidget::parent();
    }
};

}  // namespace

namespace DeviceListAccessibility {

void install()
{
    installAccessibleInterface<DeviceListView, DeviceListAccessible>();
    installAccessibleInterface<DetectionRow, DetectionRowAccessible>();
}

}  // namespace DeviceListAccessibility
