#pragma once

#include "DesignSystem/ColorScheme.h"

#include <QColor>
#include <QtGlobal>

// A colour with one value for the light and one for the dark appearance,
// each a 24-bit sRGB value 0xRRGGBB with its own opacity. It is resolved
// when drawn, so a change of appearance needs no rebuilt token.
struct AdaptiveColor {
    quint32 light = 0;
    quint32 dark = 0;
    double lightAlpha = 1.0;
    double darkAlpha = 1.0;

    // The same value in both appearances.
    static constexpr AdaptiveColor fixed(quint32 rgb, double alpha = 1.0) { return {rgb, rgb, alpha, alpha}; }

    QColor resolve(ColorScheme scheme) const;
    // Resolved for the appearance the application draws in now.
    QColor color() const { return resolve(ActiveScheme::current()); }
    // The same pair at another opacity in both appearances (tints, glows).
    constexpr AdaptiveColor withAlpha(double alpha) const { return {light, dark, alpha, alpha}; }

    bool operator==(const AdaptiveColor&) const = default;
};

// The colour of a 0xRRGGBB value: each channel divided by 255.
QColor colorFromRgb(quint32 rgb, double alpha = 1.0);
