/*
 * Paints a short text centred in a small rounded box whose size follows the text; highlighting
 * swaps fill, border and text colour together.
 */
#include "DesignSystem/Components/Chip.h"

#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
QFont chipFont() { return uiFont(13, FontWeight::semibold); }
}  // namespace

Chip::Chip(const QString& text, bool highlighted, QWidget* parent)
    : QWidget(parent), m_text(text), m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("Chip"));
    setAccessibleName(text);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize Chip::sizeHint() const
{
    const QFontMetricsF metrics(chipFont());
    return QSize(static_cast<int>(std::ceil(metrics.horizontalAdvance(m_text))) + 28,
                 static_cast<int>(std::ceil(metrics.height())) + 14);
}

void Chip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const auto fill = m_highlighted ? OC::Palette::electric : OC::Palette::navyRaised;
    // A highlighted chip gets a clear border, so its fill alone marks the edge.
    const auto border = m_highlighted ? OC::Palette::clear : OC::Palette::stroke;
    const auto text = m_highlighted ? OC::Palette::white : OC::Palette::textPrimary;
    Painting::fill(painter, Painting::roundedRect(rect(), 8), fill.color());
    Painting::strokeInside(painter, rect(), 8, border.color());
    painter.setFont(chipFont());
    painter.setPen(text.color());
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
