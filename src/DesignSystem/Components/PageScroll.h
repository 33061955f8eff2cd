#pragma once

#include <QScrollArea>

class QVBoxLayout;

// A page's vertical scroll area on the page background; its content is a
// leading-aligned column 24 apart, inset 32 at the sides, 44 on top and 32 below.
class PageScroll : public QScrollArea {
    Q_OBJECT
public:
    explicit PageScroll(QWidget* parent = nullptr);

    void addContent(QWidget* content);
    QVBoxLayout* contentLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout;
};
