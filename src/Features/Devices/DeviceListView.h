#pragma once

#include <QListWidget>

class QModelIndex;

// The devices screen's list. Its rows are painted, so it tells assistive
// technologies about them itself: each row is a list item read by its
// accessible text and description, offering the actions its item names;
// section headers are headings; a row shown by a widget is that widget.
class DeviceListView final : public QListWidget {
    Q_OBJECT

public:
    explicit DeviceListView(QWidget* parent = nullptr);

    // The actions a row offers besides selecting it (see DeviceRowDelegate::ActionsRole).
    static QStringList actionsOf(const QModelIndex& index);
    // Asks for `action` on the row at `index`, as its menu would.
    void triggerRowAction(const QModelIndex& index, const QString& action);

signals:
    void rowActionTriggered(QListWidgetItem* item, const QString& action);
};
