#pragma once

#include "DesignSystem/AdaptiveColor.h"

#include <QWidget>

#include <optional>

class QVariantAnimation;

// A capsule track with a capsule fill from the leading edge for a fraction
// 0...1; the fill is never narrower than the bar is tall. A change of
// fraction animates with the standard motion.
class LevelBar : public QWidget {
    Q_OBJECT
public:
    LevelBar(std::optional<double> fraction, AdaptiveColor color, int height = 6, QWidget* parent = nullptr);

    // Width of the fill for a bar `width` wide and `height` tall; absent
    // when there is no fraction (only the track is drawn).
    static std::optional<qreal> fillWidth(std::optional<double> fraction, qreal width, qreal height);
    static double clampedFraction(double fraction);

    std::optional<double> fraction() const { return m_fraction; }
    void setFraction(std::optional<double> fraction);
    void setColor(AdaptiveColor color);
    // The fraction drawn now: it differs from `fraction()` while animating.
    double shownFraction() const { return m_shown; }
    bool isAnimating() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<double> m_fraction;
    double m_shown = 0;
    AdaptiveColor m_color;
    int m_height;
    QVariantAnimation* m_animation = nullptr;
};
