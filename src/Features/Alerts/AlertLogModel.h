#pragma once

#include "Features/Common/AlertRowContent.h"

#include <QAbstractListModel>

#include <memory>

class AlertEventRecord;

// The alert log's rows: the events shown, newest first, each with the
// content its row paints. Refilled with the same events, only the span of
// rows whose content changed is reported changed, so marking one event read
// repaints that row and nothing else.
class AlertLogModel final : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        KindRole = Qt::UserRole + 1,  // AlertKind as int
        MessageRole,                  // as drawn, the device's name isolated
        TimeRole,
        UnreadRole,
    };

    explicit AlertLogModel(QObject* parent = nullptr);

    void setEvents(const QList<std::shared_ptr<AlertEventRecord>>& events);
    std::shared_ptr<AlertEventRecord> event(const QModelIndex& index) const;
    // The content of the row at `index`, as data() gives it by roles.
    static AlertRowContent contentOf(const QModelIndex& index);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    QList<std::shared_ptr<AlertEventRecord>> m_events;
    QList<AlertRowContent> m_contents;
};
