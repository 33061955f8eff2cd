/*
 * Paints the label's text itself, cut to the present contents width at paint time, while text()
 * keeps the whole string.
 */
#include "DesignSystem/Components/ElidedLabel.h"

#include <QPainter>

QString ElidedLabel::shownText() const
{
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

// Zero width lets a layout squeeze the label below the length of its text.
QSize ElidedLabel::minimumSizeHint() const { return {0, TextLabel::minimumSizeHint().height()}; }

void ElidedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(textColor().color());
    painter.setFont(font());
    painter.drawText(contentsRect(), Qt::AlignLeft | Qt::AlignVCenter, shownText());
}
