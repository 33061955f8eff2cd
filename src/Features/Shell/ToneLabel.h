#pragma once

#include "DesignSystem/OC.h"

#include <QLabel>

// A label in one font token and one adaptive colour, recoloured when the
// appearance changes. Its text stays a real property, so assistive
// technologies and tests read what is drawn.
class ToneLabel : public QLabel {
    Q_OBJECT

public:
    ToneLabel(const QString& text, const QFont& font, AdaptiveColor color, QWidget* parent = nullptr);

    void setColor(AdaptiveColor color);
    AdaptiveColor color() const { return m_color; }

private:
    void applyColor();

    AdaptiveColor m_color;
};
