/*
 * Draws a line of text centred on a tinted capsule that fills the widget. The size hint and the
 * painting take their font from the same helper, so the measured text is the one drawn.
 */
#include "DesignSystem/Components/StatusPill.h"

#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/FontToken.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
QFont pillFont() { return uiFont(11, FontWeight::semibold); }
}  // namespace

StatusPill::StatusPill(const QString& text, AdaptiveColor color, QWidget* parent)
    : QWidget(parent), m_text(text), m_color(color)
{
    setObjectName(QStringLiteral("StatusPill"));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusPill::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    // The size policy is fixed, so the width follows the text only once the layout has asked for
    // the new hint.
    updateGeometry();
    update();
}

void StatusPill::setColor(AdaptiveColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
}

QSize StatusPill::sizeHint() const
{
    const QFontMetricsF metrics(pillFont());
    // Fractions round up so that the text is not cut: a width of 40.2 gives 41 + 20 = 61, which
    // leaves 10 pixels at either side.
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))) + 20,
                 static_cast<int>(std::ceil(metrics.height())) + 8);
}

void StatusPill::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor tint = m_color.color();
    Painting::fill(painter, Painting::capsule(rect()), Painting::faded(tint, 0.15));
    painter.setFont(pillFont());
    painter.setPen(tint);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
