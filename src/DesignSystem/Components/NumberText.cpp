/*
 * Measures and paints a single line of text through TabularText, making the font smaller when the
 * widget is narrower than the text. The size hints and paintEvent() measure with the same
 * function, so the room asked for matches what is drawn. Setters skip unchanged text, colour or
 * font, and ask for a new layout where the size may change.
 */
#include "DesignSystem/Components/NumberText.h"

#include "DesignSystem/TabularText.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

NumberText::NumberText(const QString& text, const QFont& font, AdaptiveColor color, qreal minimumScale, QWidget* parent)
    : QWidget(parent), m_text(text), m_font(font), m_color(color), m_minimumScale(minimumScale)
{
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void NumberText::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void NumberText::setTextColor(AdaptiveColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    // A colour leaves the size as it was, so a repaint is enough and the layout is not disturbed.
    update();
}

void NumberText::setTextFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    updateGeometry();
    update();
}

void NumberText::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QSize NumberText::sizeHint() const
{
    const QFontMetricsF metrics(m_font);
    return QSize(static_cast<int>(std::ceil(TabularText::width(m_text, m_font))),
                 static_cast<int>(std::ceil(metrics.height())));
}

QSize NumberText::minimumSizeHint() const
{
    const QSize natural = sizeHint();
    // The narrowest width at which the text still fits by shrinking: a natural width of 100 with a
    // minimum scale of 0.7 gives 70. The height stays that of the full-size font.
    return QSize(static_cast<int>(std::ceil(natural.width() * m_minimumScale)), natural.height());
}

void NumberText::paintEvent(QPaintEvent*)
{
    QFont font = m_font;
    const qreal natural = TabularText::width(m_text, m_font);
    if (natural > width() && natural > 0) {
        const qreal scale = std::max(m_minimumScale, width() / natural);
        // For a 20 pixel font and text 100 wide, a width of 80 gives scale 0.8 and 16 pixels; a
        // width of 50 stops at a minimum scale of 0.7, so 14 pixels, and the clip below cuts off
        // the rest. The font must be sized in pixels, as pixelSize() is -1 for one sized in
        // points.
        font.setPixelSize(std::max(1, static_cast<int>(m_font.pixelSize() * scale)));
    }
    const QFontMetricsF metrics(font);
    // Measured again because the pixel size was cut to a whole number, so the width is not exactly
    // natural times scale.
    const qreal textWidth = TabularText::width(m_text, font);
    qreal x = 0;
    if (m_alignment & Qt::AlignHCenter)
        x = (width() - textWidth) / 2;
    else if (m_alignment & Qt::AlignRight)
        x = width() - textWidth;
    // Centres the line vertically whatever the vertical alignment flag says: height 20, line
    // height 16 and ascent 12 put the baseline at 2 + 12 = 14.
    const qreal baseline = (height() - metrics.height()) / 2 + metrics.ascent();
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setClipRect(rect());
    painter.setPen(m_color.color());
    TabularText::draw(painter, QPointF(x, baseline), m_text, font);
}
