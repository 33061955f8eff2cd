#pragma once

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QRectF>

class QBrush;
class QPainter;

// Small drawing helpers shared by the custom-painted components.
namespace Painting {

QPainterPath roundedRect(const QRectF& rect, qreal radius);
QPainterPath capsule(const QRectF& rect);
void fill(QPainter& painter, const QPainterPath& path, const QBrush& brush);
// A border of `width` drawn inside the shape, so it never enlarges it.
void strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width = 1.0);
// `color` with its opacity multiplied by `factor`.
QColor faded(QColor color, qreal factor);
// A soft glow around `rect`, painted as rings of falling opacity.
void glow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius);

// `shape` filled with `color` and blurred by about `radius` (three box
// passes), into an image the size of `canvas`. Costly: callers cache it.
QImage blurredShape(const QSize& canvas, const QPainterPath& shape, const QColor& color, qreal radius);

}  // namespace Painting
