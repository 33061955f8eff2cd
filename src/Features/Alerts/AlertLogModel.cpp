/*
 * Keeps the alert log's records and a snapshot of what each row paints in two lists that run side
 * by side. setEvents() fills both and decides between a model reset and a change signal, while
 * data() answers from the snapshot alone, so a record that changes shows only after the next
 * setEvents(). contentOf() goes the other way and rebuilds a row's content from the roles.
 */
#include "Features/Alerts/AlertLogModel.h"

#include "Data/AlertEventRecord.h"

AlertLogModel::AlertLogModel(QObject* parent) : QAbstractListModel(parent) {}

void AlertLogModel::setEvents(const QList<std::shared_ptr<AlertEventRecord>>& events)
{
    // Built afresh even when the pointers are the same, since a record's own fields may have
    // changed behind its pointer.
    QList<AlertRowContent> contents;
    contents.reserve(events.size());
    for (const auto& event : events)
        contents.append(AlertRowContent::of(*event));

    // The store hands out one record per row, so the same events are the same pointers.
    if (events != m_events) {
        beginResetModel();
        m_events = events;
        m_contents = std::move(contents);
        endResetModel();
        return;
    }
    // One signal for the span of changed rows: marking all read must not
    // make the view lay its rows out once per row.
    qsizetype first = -1;
    qsizetype last = -1;
    // Equal event lists have equal lengths, so both content lists can be read by the same row. If
    // rows 2 and 5 changed, first is 2 and last is 5, and the signal also covers the unchanged
    // rows between.
    for (qsizetype row = 0; row < contents.size(); ++row) {
        if (contents[row] == m_contents[row])
            continue;
        m_contents[row] = contents[row];
        if (first < 0)
            first = row;
        last = row;
    }
    if (first >= 0)
        emit dataChanged(index(int(first)), index(int(last)));
}

std::shared_ptr<AlertEventRecord> AlertLogModel::event(const QModelIndex& index) const
{
    return checkIndex(index, CheckIndexOption::IndexIsValid) ? m_events.at(index.row()) : nullptr;
}

AlertRowContent AlertLogModel::contentOf(const QModelIndex& index)
{
    AlertRowContent content;
    content.kind = AlertKind(index.data(KindRole).toInt());
    content.message = index.data(MessageRole).toString();
    content.time = index.data(TimeRole).toString();
    content.unread = index.data(UnreadRole).toBool();
    content.accessibleText = index.data(Qt::AccessibleTextRole).toString();
    return content;
}

int AlertLogModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_contents.size()); }

QVariant AlertLogModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const AlertRowContent& content = m_contents.at(index.row());
    switch (role) {
    case Qt::DisplayRole: return title(content.kind);
    case Qt::AccessibleTextRole: return content.accessibleText;
    case KindRole: return int(content.kind);
    case MessageRole: return content.message;
    case TimeRole: return content.time;
    case UnreadRole: return content.unread;
    default: return {};
    }
}
