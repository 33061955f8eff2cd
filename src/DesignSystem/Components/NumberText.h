#pragma once

#include "DesignSystem/AdaptiveColor.h"
#include "DesignSystem/FontToken.h"

#include <QWidget>

// One line of text with tabular digits, shrinking down to `minimumScale` of
// its font size when the room is too narrow. Custom painted; its text is its
// accessible name.
class NumberText : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText)
public:
    NumberText(const QString& text, const QFont& font, AdaptiveColor color, qreal minimumScale = 1.0,
               QWidget* parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void setTextColor(AdaptiveColor color);
    QFont textFont() const { return m_font; }
    void setTextFont(const QFont& font);
    void setAlignment(Qt::Alignment alignment);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    QFont m_font;
    AdaptiveColor m_color;
    qreal m_minimumScale;
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};
