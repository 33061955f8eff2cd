#pragma once

#include <QWidget>

// A centred note for an empty place: a large gray symbol, a title and a message.
class EmptyStateView : public QWidget {
    Q_OBJECT
public:
    EmptyStateView(const QString& symbol, const QString& title, const QString& message, QWidget* parent = nullptr);
};
