/*
 * Scales the fractional ends to the rectangle: x = 0.5 in one that starts at 10 and is 200 wide
 * becomes 110.
 */
#include "DesignSystem/GradientToken.h"

QLinearGradient GradientToken::resolve(const QRectF& rect, ColorScheme scheme) const
{
    const auto at = [&rect](Point p) {
        return QPointF(rect.left() + p.x * rect.width(), rect.top() + p.y * rect.height());
    };
    QLinearGradient gradient(at(startPoint), at(endPoint));
    gradient.setColorAt(0.0, start.resolve(scheme));
    gradient.setColorAt(1.0, end.resolve(scheme));
    return gradient;
}
