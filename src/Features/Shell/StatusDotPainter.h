#pragma once

#include <QColor>
#include <QPointF>

class QPainter;

// An 8-point dot in `color` with its soft glow, centred on `centre`.
void paintStatusDot(QPainter& painter, const QPointF& centre, const QColor& color);
