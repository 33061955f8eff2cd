#pragma once

#include "DesignSystem/AdaptiveColor.h"

#include <QLinearGradient>
#include <QRectF>

// A linear gradient of two stops, its ends given as fractions of the
// rectangle it fills ((0,0) top-left, (1,1) bottom-right).
struct GradientToken {
    AdaptiveColor start;
    AdaptiveColor end;
    struct Point {
        double x;
        double y;
        bool operator==(const Point&) const = default;
    };
    Point startPoint;
    Point endPoint;

    QLinearGradient resolve(const QRectF& rect, ColorScheme scheme) const;
    QLinearGradient gradient(const QRectF& rect) const { return resolve(rect, ActiveScheme::current()); }

    bool operator==(const GradientToken&) const = default;
};
