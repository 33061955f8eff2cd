/*
 * Shows text in one adaptive colour by writing the colour it resolves to into the palette: at
 * construction, when another colour is set, and each time the active scheme reports a change.
 */
#include "Features/Shell/ToneLabel.h"

ToneLabel::ToneLabel(const QString& text, const QFont& font, AdaptiveColor color, QWidget* parent)
    : QLabel(text, parent), m_color(color)
{
    setFont(font);
    applyColor();
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, &ToneLabel::applyColor);
}

void ToneLabel::setColor(AdaptiveColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    applyColor();
}

void ToneLabel::applyColor()
{
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, m_color.color());
    colours.setColor(QPalette::Text, m_color.color());
    setPalette(colours);
}
