/*
 * Paints three translucent discs from the largest inwards, then the solid dot on top, and leaves
 * the painter's pen and brush as they were.
 */
#include "Features/Shell/StatusDotPainter.h"

#include <QPainter>

void paintStatusDot(QPainter& painter, const QPointF& centre, const QColor& color)
{
    painter.save();
    painter.setPen(Qt::NoPen);
    // The glow: colour at 60 % fading out over three points.
    for (int ring = 3; ring >= 1; --ring) {
        QColor glow = color;
        // An opaque colour gets alphas of 0.075, 0.15 and 0.225 at radii 7, 6 and 5; the discs
        // overlap, so the glow grows stronger towards the dot.
        glow.setAlphaF(0.6 * color.alphaF() * (4 - ring) / 8.0);
        painter.setBrush(glow);
        painter.drawEllipse(centre, 4.0 + ring, 4.0 + ring);
    }
    painter.setBrush(color);
    painter.drawEllipse(centre, 4.0, 4.0);
    painter.restore();
}
