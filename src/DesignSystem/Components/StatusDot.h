#pragma once

#include "DesignSystem/AdaptiveColor.h"

#include <QWidget>

// An 8-point dot in a status colour with a soft glow of the same colour.
class StatusDot : public QWidget {
    Q_OBJECT
public:
    explicit StatusDot(AdaptiveColor color, QWidget* parent = nullptr);

    AdaptiveColor color() const { return m_color; }
    void setColor(AdaptiveColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    AdaptiveColor m_color;
};
