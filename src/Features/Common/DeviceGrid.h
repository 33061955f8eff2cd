#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

// Cards in as many columns as the width allows, each column between
// `minimum` and `maximum` wide, the grid centred.
class DeviceGrid final : public QWidget {
    Q_OBJECT

public:
    DeviceGrid(int minimum, int maximum, int columnSpacing, int rowSpacing, QWidget* parent = nullptr);

    void addCard(QWidget* card);
    int columns() const { return m_columns; }
    // Columns that fit `width`: at least one.
    static int columnsFor(int width, int minimum, int spacing);

    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int columns);

    int m_minimum;
    int m_maximum;
    int m_columnSpacing;
    QGridLayout* m_grid;
    QList<QWidget*> m_cards;
    int m_columns = 0;
};
