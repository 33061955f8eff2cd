/*
 * Draws a bar from two values: the fraction last set, which decides whether there is a fill at
 * all, and the shown one, which decides its width. setFraction() either moves the shown value at
 * once or lets a single reused animation carry it to the target, repainting as it goes. Clamping
 * applies to the shown value only, so fraction() returns what was set.
 */
#include "DesignSystem/Components/LevelBar.h"

#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"

#include <QPainter>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>

LevelBar::LevelBar(std::optional<double> fraction, AdaptiveColor color, int height, QWidget* parent)
    : QWidget(parent), m_fraction(fraction), m_color(color), m_height(height)
{
    setObjectName(QStringLiteral("LevelBar"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(height);
    m_shown = fraction ? clampedFraction(*fraction) : 0;
}

double LevelBar::clampedFraction(double fraction)
{
    // NaN is caught first because its comparisons are false and std::clamp would let it through.
    return std::isnan(fraction) ? 0.0 : std::clamp(fraction, 0.0, 1.0);
}

std::optional<qreal> LevelBar::fillWidth(std::optional<double> fraction, qreal width, qreal height)
{
    if (!fraction)
        return std::nullopt;
    // On a 120 by 6 bar, 0.02 gives 2.4 and is raised to 6; a fraction of 0 also shows 6.
    return std::max(clampedFraction(*fraction) * width, height);
}

void LevelBar::setFraction(std::optional<double> fraction)
{
    if (fraction == m_fraction)
        return;
    // Only a step between two known fractions on a visible bar animates; gaining or losing the
    // fraction jumps.
    const bool animate = m_fraction && fraction && OC::Motion::animationsEnabled() && isVisible();
    m_fraction = fraction;
    const double target = fraction ? clampedFraction(*fraction) : 0;
    if (!animate) {
        // A running animation would otherwise overwrite the value set next.
        if (m_animation)
            m_animation->stop();
        m_shown = target;
        update();
        return;
    }
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        m_animation->setDuration(OC::Motion::standard.durationMs);
        m_animation->setEasingCurve(OC::Motion::standard.curve);
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            m_shown = value.toDouble();
            update();
        });
    }
    m_animation->stop();
    // Starting from the drawn value lets a change made in mid-animation go on without a jump.
    m_animation->setStartValue(m_shown);
    m_animation->setEndValue(target);
    m_animation->start();
}

void LevelBar::setColor(AdaptiveColor color)
{
    m_color = color;
    update();
}

bool LevelBar::isAnimating() const { return m_animation && m_animation->state() == QAbstractAnimation::Running; }

QSize LevelBar::sizeHint() const { return QSize(120, m_height); }

void LevelBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF track(0, 0, width(), m_height);
    Painting::fill(painter, Painting::capsule(track), OC::Palette::stroke.color());
    const auto fill = fillWidth(m_fraction ? std::optional<double>(m_shown) : std::nullopt, width(), m_height);
    // The minimum fill can exceed a bar narrower than its height, so it is cut to the track.
    if (fill)
        Painting::fill(painter, Painting::capsule(QRectF(0, 0, std::min<qreal>(*fill, width()), m_height)),
                       m_color.color());
}
