#pragma once

#include "DesignSystem/AdaptiveColor.h"
#include "DesignSystem/FontToken.h"
#include "DesignSystem/GradientToken.h"

#include <QEasingCurve>

#include <array>

// The design tokens: every colour, font and the shared animation a view
// draws with is taken from here by name.
namespace OC {

namespace Palette {
inline constexpr AdaptiveColor electric{0x1F6BFF, 0x2F7BFF};
inline constexpr AdaptiveColor electricSoft{0x1F6BFF, 0x2F7BFF, 0.14, 0.14};
// White in the light appearance; the name describes its dark value.
inline constexpr AdaptiveColor navy{0xFFFFFF, 0x1A2338};
inline constexpr AdaptiveColor navyRaised{0xF2F5FB, 0x222C45};
inline constexpr AdaptiveColor background{0xEEF2F9, 0x111829};
inline constexpr AdaptiveColor sidebar{0xE6EBF4, 0x1A2032};
inline constexpr AdaptiveColor stroke{0x000000, 0xFFFFFF, 0.08, 0.09};
inline constexpr AdaptiveColor green{0x16A34A, 0x34D17A};
inline constexpr AdaptiveColor orange{0xE67700, 0xFF9F0A};
inline constexpr AdaptiveColor red{0xDC2626, 0xFF453A};
inline constexpr AdaptiveColor gray{0x6B7280, 0x8E9AB4};
inline constexpr AdaptiveColor textPrimary{0x0F172A, 0xF2F5FB};
inline constexpr AdaptiveColor textSecondary{0x5B6475, 0x9AA6BF};

// Used only by the chart series and the manual provenance; no token names them.
inline constexpr AdaptiveColor violet{0x7C3AED, 0xA78BFA};
inline constexpr AdaptiveColor cyan{0x0891B2, 0x22D3EE};
inline constexpr AdaptiveColor pink{0xDB2777, 0xF472B6};

// Fixed colours that do not follow the appearance.
inline constexpr AdaptiveColor white = AdaptiveColor::fixed(0xFFFFFF);
inline constexpr AdaptiveColor black = AdaptiveColor::fixed(0x000000);
inline constexpr AdaptiveColor clear = AdaptiveColor::fixed(0x000000, 0.0);

// Area under a line chart: strong blue at the top fading out at the bottom.
inline constexpr GradientToken chartFill{
    {0x1F6BFF, 0x2F7BFF, 0.45, 0.45}, {0x1F6BFF, 0x2F7BFF, 0.02, 0.02}, {0.5, 0.0}, {0.5, 1.0}};
// The application mark looks the same in both appearances.
inline constexpr GradientToken brandGradient{
    AdaptiveColor::fixed(0x4D9BFF), AdaptiveColor::fixed(0x1F5BFF), {0.0, 0.0}, {1.0, 1.0}};

// Per-device colours of the charts, index 0 first.
inline constexpr std::array<AdaptiveColor, 6> series{electric, green, violet, orange, cyan, pink};
// The colour of the series at `index`: past the last colour they start over.
constexpr AdaptiveColor seriesColor(std::size_t index) { return series[index % series.size()]; }
}  // namespace Palette

namespace Font {
inline constexpr FontToken largeTitle{26, FontWeight::bold, false};
inline constexpr FontToken title{20, FontWeight::semibold, false};
inline constexpr FontToken headline{14, FontWeight::semibold, false};
inline constexpr FontToken body{13, FontWeight::regular, false};
inline constexpr FontToken caption{11, FontWeight::regular, false};
inline constexpr FontToken metric{28, FontWeight::semibold, true};
inline constexpr FontToken metricSmall{17, FontWeight::semibold, true};
}  // namespace Font

namespace Motion {
struct Animation {
    int durationMs;
    QEasingCurve::Type curve;
};
inline constexpr Animation standard{250, QEasingCurve::InOutQuad};

// One switch for every animation of the application; tests turn it off so
// that every change lands at once.
bool animationsEnabled();
void setAnimationsEnabled(bool enabled);
}  // namespace Motion

}  // namespace OC
