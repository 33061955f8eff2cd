/*
 * Paints a filled circle over its glow, resolving the colour at each paint, so a new colour needs
 * only a repaint and no new layout.
 */
#include "DesignSystem/Components/StatusDot.h"

#include "DesignSystem/Components/Painting.h"

#include <QPainter>

namespace {
constexpr int kDot = 8;
constexpr int kGlow = 3;
}  // namespace

StatusDot::StatusDot(AdaptiveColor color, QWidget* parent) : QWidget(parent), m_color(color)
{
    setObjectName(QStringLiteral("StatusDot"));
    // Room for the glow around the dot.
    setFixedSize(kDot + 2 * kGlow, kDot + 2 * kGlow);
}

void StatusDot::setColor(AdaptiveColor color)
{
    m_color = color;
    update();
}

void StatusDot::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor tint = m_color.color();
    QPainterPath dot;
    // The widget is 8 + 2 * 3 = 14 pixels square, so the dot spans 3 to 11 on both axes.
    dot.addEllipse(QRectF(kGlow, kGlow, kDot, kDot));
    Painting::glow(painter, dot, Painting::faded(tint, 0.6), kGlow);
    Painting::fill(painter, dot, tint);
}
