#include "DesignSystem/Components/Painting.h"

#include <QPainter>

#include <algorithm>

QPainterPath Painting::roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const qreal r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath Painting::capsule(const QRectF& rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

void Painting::fill(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(path);
    painter.restore();
}

void Painting::strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width)
{
    if (color.alpha() == 0 || width <= 0)
        return;
    const qreal inset = width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(roundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max<qreal>(0, radius - inset)));
    painter.restore();
}

QColor Painting::faded(QColor color, qreal factor)
{
    color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return color;
}

void Painting::glow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius)
{
    if (color.alpha() == 0 || radius <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    const int rings = std::max(2, static_cast<int>(radius));
    for (int i = rings; i >= 1; --i) {
        const qreal spread = radius * i / rings;
        // Opacity falls off towards the outside, roughly like a blur.
        const qreal weight = 1.0 - static_cast<qreal>(i - 1) / rings;
        painter.setPen(QPen(faded(color, weight * weight / rings * 2.2), spread * 2, Qt::SolidLine, Qt::RoundCap,
                            Qt::RoundJoin));
        painter.drawPath(shape);
    }
    painter.restore();
}
