/*
 * Draws the mark in a static function that needs no widget, so the same drawing serves the
 * widget's paint event and callers with a painter of their own. The glow is a graphics effect set
 * on the widget and is not part of that drawing.
 */
#include "DesignSystem/Components/BrandMark.h"

#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/Symbols.h"

#include <QGraphicsDropShadowEffect>
#include <QPainter>

BrandMark::BrandMark(int size, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("BrandMark"));
    setAccessibleName(QStringLiteral("Ohmcrest"));
    setFixedSize(size, size);
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setColor(colorFromRgb(0x2F7BFF, 0.5));
    shadow->setBlurRadius(8);
    // Without an offset the blur spreads evenly to all sides, a glow rather than a cast shadow.
    shadow->setOffset(0, 0);
    setGraphicsEffect(shadow);
}

void BrandMark::paint(QPainter& painter, const QRectF& rect)
{
    const qreal size = std::min(rect.width(), rect.height());
    // The largest centred square: a 60 by 40 rect gives a side of 40, starting 10 from the left.
    const QRectF square(rect.center() - QPointF(size / 2, size / 2), QSizeF(size, size));
    // Same colours in both appearances, so the light values are used.
    Painting::fill(painter, Painting::roundedRect(square, 0.26 * size),
                   OC::Palette::brandGradient.resolve(square, ColorScheme::light));
    // The glyph's box is 0.6875 of the side, about 23.4 for a mark of 34.
    const qreal glyph = 0.55 * size * 1.25;
    Symbols::paint(painter, QRectF(square.center() - QPointF(glyph / 2, glyph / 2), QSizeF(glyph, glyph)), u"bolt.fill",
                   Qt::white);
}

void BrandMark::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, rect());
}
