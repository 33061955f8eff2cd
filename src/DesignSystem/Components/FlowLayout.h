#pragma once

#include <QLayout>
#include <QList>

// A row that wraps: items stand side by side, vertically centred, and the
// next item that would pass the trailing edge starts a new line below. An
// item that grows horizontally claims only its minimum width and then shares
// what is left of its line with the other growing items; an item wider than
// a line gets the line's width (a wrapping or eliding item then fits). Lines
// without growing items follow the layout's horizontal alignment.
class FlowLayout final : public QLayout {
public:
    explicit FlowLayout(QWidget* parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    void addItem(QLayoutItem* item) override;
    void insertWidget(int index, QWidget* widget);
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;

    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;
    void invalidate() override;

private:
    // Places the items in `rect` (only measures when `apply` is false) and
    // gives the height they take, margins included.
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_horizontalSpacing;
    int m_verticalSpacing;
    mutable QSize m_lastHeightForWidth{-1, -1};
};
