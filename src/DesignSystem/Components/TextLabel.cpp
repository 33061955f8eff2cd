#include "DesignSystem/Components/TextLabel.h"

#include "DesignSystem/PlainText.h"

TextLabel::TextLabel(const QString& text, const QFont& font, AdaptiveColor color, QWidget* parent)
    : QLabel(text, parent), m_color(color)
{
    setFont(font);
    PlainText::makePlain(*this);
    applyColor();
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, &TextLabel::applyColor);
}

void TextLabel::setText(const QString& text)
{
    QLabel::setText(text);
    setAccessibleName(text);
}

void TextLabel::setTextColor(AdaptiveColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    applyColor();
}

void TextLabel::applyColor()
{
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color.color());
    p.setColor(QPalette::Text, m_color.color());
    setPalette(p);
}
