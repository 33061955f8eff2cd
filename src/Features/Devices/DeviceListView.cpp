/*
 * Installs the list's accessible interfaces on construction and turns a row's named actions into a
 * signal.
 */
#include "Features/Devices/DeviceListView.h"

#include "Features/Devices/DeviceListAccessibility.h"
#include "Features/Devices/DeviceRowDelegate.h"

DeviceListView::DeviceListView(QWidget* parent) : QListWidget(parent) { DeviceListAccessibility::install(); }

QStringList DeviceListView::actionsOf(const QModelIndex& index)
{
    return index.data(DeviceRowDelegate::ActionsRole).toStringList();
}

// An action the row does not offer, or an index without an item, emits nothing.
void DeviceListView::triggerRowAction(const QModelIndex& index, const QString& action)
{
    QListWidgetItem* item = itemFromIndex(index);
    if (item && actionsOf(index).contains(action))
        emit rowActionTriggered(item, action);
}
