/*
 * Shows a symbol pixmap centred in a fixed box. A new name or colour only repaints, while a new
 * frame width changes the box itself.
 */
#include "DesignSystem/Components/SymbolView.h"

#include "DesignSystem/Symbols.h"

#include <QPainter>

SymbolView::SymbolView(const QString& name, int pixelSize, AdaptiveColor color, QWidget* parent)
    : QWidget(parent), m_name(name), m_pixelSize(pixelSize), m_color(color)
{
    setFixedSize(sizeHint());
}

void SymbolView::setSymbolName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    update();
}

void SymbolView::setColor(AdaptiveColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void SymbolView::setFrameWidth(int width)
{
    m_frameWidth = width;
    setFixedSize(sizeHint());
}

// A frame narrower than the symbol has no effect: a 16-pixel symbol is 24 wide in a frame of 24,
// but 16 wide in one of 10.
QSize SymbolView::sizeHint() const { return QSize(std::max(m_pixelSize, m_frameWidth), m_pixelSize); }

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // In that frame of 24 the symbol starts at x = (24 - 16) / 2 = 4.
    const QRectF box((width() - m_pixelSize) / 2.0, (height() - m_pixelSize) / 2.0, m_pixelSize, m_pixelSize);
    painter.drawPixmap(box.topLeft(), Symbols::pixmap(m_name, m_color.color(), m_pixelSize, devicePixelRatioF()));
}
