#pragma once

#include <QWidget>

class QVBoxLayout;

// A rounded surface (radius 16, card colour, hairline border) holding the
// caller's content at the leading edge, inset by `padding`.
class Card : public QWidget {
    Q_OBJECT
public:
    explicit Card(int padding = 16, QWidget* parent = nullptr);
    Card(QWidget* content, int padding = 16, QWidget* parent = nullptr);

    QVBoxLayout* contentLayout() const { return m_layout; }
    void addContent(QWidget* content);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
};
