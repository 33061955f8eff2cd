#pragma once

#include <QListView>

// The alert log's list. It is as tall as its rows, so the page scrolls
// rather than the list, and it lays its rows out again when its width
// changes their wrapping. Each row is a list item for assistive
// technologies, read by its title, message and time. Clicking a row, or
// Return or Space on it, or a screen reader's press, activates it.
class AlertLogView final : public QListView {
    Q_OBJECT

public:
    explicit AlertLogView(QWidget* parent = nullptr);

    // Makes the row at `index` the current one and activates it, as Return on it does.
    void activate(const QModelIndex& index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void rowsInserted(const QModelIndex& parent, int start, int end) override;
    void reset() override;

private:
    void fitHeight();

    bool m_fitPending = false;
};
