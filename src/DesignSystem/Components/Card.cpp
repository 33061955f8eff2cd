/*
 * Paints a rounded panel behind whatever its vertical layout holds; the palette colours are looked
 * up at every paint.
 */
#include "DesignSystem/Components/Card.h"

#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"

#include <QPainter>
#include <QVBoxLayout>

Card::Card(int padding, QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("Card"));
    m_layout->setContentsMargins(padding, padding, padding, padding);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

Card::Card(QWidget* content, int padding, QWidget* parent) : Card(padding, parent) { addContent(content); }

// The layout belongs to the card, so adding a widget also makes it the card's child, deleted with
// it.
void Card::addContent(QWidget* content) { m_layout->addWidget(content); }

void Card::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF box = rect();
    Painting::fill(painter, Painting::roundedRect(box, 16), OC::Palette::navy.color());
    Painting::strokeInside(painter, box, 16, OC::Palette::stroke.color());
}
