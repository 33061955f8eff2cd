#pragma once

#include "DesignSystem/AdaptiveColor.h"

#include <QWidget>

// A short status text in its colour on a capsule of that colour at 15 %.
class StatusPill : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text)
public:
    StatusPill(const QString& text, AdaptiveColor color, QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setColor(AdaptiveColor color);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    AdaptiveColor m_color;
};
