#pragma once

#include "DesignSystem/AdaptiveColor.h"
#include "DesignSystem/FontToken.h"

#include <QLabel>

// A label in a token font and an adaptive colour that follows the
// appearance. It shows its text as plain text, and its text is also its
// accessible name.
class TextLabel : public QLabel {
    Q_OBJECT
public:
    TextLabel(const QString& text, const QFont& font, AdaptiveColor color, QWidget* parent = nullptr);
    TextLabel(const QString& text, FontToken font, AdaptiveColor color, QWidget* parent = nullptr)
        : TextLabel(text, font.font(), color, parent)
    {}

    void setText(const QString& text);
    AdaptiveColor textColor() const { return m_color; }
    void setTextColor(AdaptiveColor color);

private:
    void applyColor();

    AdaptiveColor m_color;
};
