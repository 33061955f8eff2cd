/*
 * Fills a widget of fixed height 1 with the stroke colour, fetched at paint time, so a scheme
 * change needs only a repaint.
 */
#include "DesignSystem/Components/Divider.h"

#include "DesignSystem/OC.h"

#include <QPainter>

Divider::Divider(QWidget* parent) : QWidget(parent)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));
}

void Divider::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), OC::Palette::stroke.color()); }
