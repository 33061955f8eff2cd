/*
 * Unpacks 0xRRGGBB values into QColors and picks the light or dark value, with its own opacity, by
 * scheme.
 */
#include "DesignSystem/AdaptiveColor.h"

#include <algorithm>
#include <cmath>

QColor colorFromRgb(quint32 rgb, double alpha)
{
    // NaN would pass through clamp, so an opacity that is not finite counts as opaque; 1.4 becomes
    // 1.0.
    const double opacity = std::isfinite(alpha) ? std::clamp(alpha, 0.0, 1.0) : 1.0;
    return QColor::fromRgbF(static_cast<float>(((rgb >> 16) & 0xFF) / 255.0),
                            static_cast<float>(((rgb >> 8) & 0xFF) / 255.0), static_cast<float>((rgb & 0xFF) / 255.0),
                            static_cast<float>(opacity));
}

QColor AdaptiveColor::resolve(ColorScheme scheme) const
{
    return scheme == ColorScheme::dark ? colorFromRgb(dark, darkAlpha) : colorFromRgb(light, lightAlpha);
}
