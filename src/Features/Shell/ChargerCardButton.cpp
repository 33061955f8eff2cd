/*
 * Paints a clickable card by hand: a rounded surface with two lines of text beside a status dot.
 * setCard() stores the content and updates the dot, accessible texts and tooltip from it, while
 * painting and the size hints read the stored card. The dot is a child widget, so resizeEvent()
 * places it and paintEvent() only leaves room for it.
 */
#include "Features/Shell/ChargerCardButton.h"

#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int padding = 12;
constexpr int spacing = 12;
constexpr int dotSize = 8;
constexpr int lineSpacing = 2;
}  // namespace

ChargerCardButton::ChargerCardButton(QWidget* parent)
    : QAbstractButton(parent), m_dot(new StatusDot(OC::Palette::gray, this))
{
    setObjectName(QStringLiteral("activeChargerCard"));
    // Clicks on the dot belong to the card.
    m_dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Colours are looked up at paint time, so a scheme change needs only a repaint.
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));
}

void ChargerCardButton::setCard(const SidebarContent::ChargerCard& card)
{
    // An equal card, even a default one on the first call, changes nothing.
    if (card == m_card)
        return;
    m_card = card;
    m_dot->setColor(card.hasDevice ? OC::Palette::green : OC::Palette::gray);
    m_dot->setVisible(!card.readFailure);
    // The name is drawn from the card as it is; the button's own text only
    // keeps an '&' in it from becoming a keyboard shortcut.
    setText(PlainText::forMnemonic(card.name));
    setAccessibleName(card.name);
    setAccessibleDescription(card.caption);
    setToolTip(PlainText::forToolTip(PlainText::isolated(card.name) + QLatin1Char('\n') + card.caption));
    // The hints depend on the text widths, so the layout must ask again; the repaint covers a size
    // that stays the same.
    updateGeometry();
    update();
}

QSize ChargerCardButton::sizeHint() const
{
    const QFontMetrics headline(OC::Font::headline.font());
    const QFontMetrics caption(OC::Font::caption.font());
    const int width = padding * 2 + dotSize + spacing
                      + std::max(headline.horizontalAdvance(m_card.name), caption.horizontalAdvance(m_card.caption));
    return {width, padding * 2 + headline.height() + lineSpacing + caption.height()};
}

// Leaves out the text, so a layout may narrow the card to 12 * 2 + 8 + 12 = 44 pixels, where the
// lines have no width left.
QSize ChargerCardButton::minimumSizeHint() const { return {padding * 2 + dotSize + spacing, sizeHint().height()}; }

// The dot widget's own width may differ from dotSize: one 12 wide starts at 12 + (8 - 12) / 2 =
// 10, keeping its centre at 16.
void ChargerCardButton::resizeEvent(QResizeEvent* event)
{
    QAbstractButton::resizeEvent(event);
    // The dot sits at the leading edge, centred on the text block.
    m_dot->move(padding + (dotSize - m_dot->width()) / 2, (height() - m_dot->height()) / 2);
}

void ChargerCardButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    QPainterPath surface;
    surface.addRoundedRect(box, 12, 12);
    painter.fillPath(surface, OC::Palette::navyRaised.color());

    const QFont headlineFont = OC::Font::headline.font();
    const QFont captionFont = OC::Font::caption.font();
    const QFontMetrics headline(headlineFont);
    const QFontMetrics caption(captionFont);

    const qreal textLeft = padding + dotSize + spacing;
    // A card 200 wide leaves 200 - 32 - 12 = 156 for text; below 44 the clamp prevents a negative
    // width.
    const int textWidth = std::max(0, int(box.width() - textLeft - padding));
    const qreal blockHeight = headline.height() + lineSpacing + caption.height();
    qreal top = box.center().y() - blockHeight / 2;

    painter.setFont(headlineFont);
    painter.setPen(OC::Palette::textPrimary.color());
    // drawText() takes the baseline, hence the ascent added to the line's top.
    painter.drawText(QPointF(textLeft, top + headline.ascent()),
                     headline.elidedText(m_card.name, Qt::ElideRight, textWidth));
    top += headline.height() + lineSpacing;
    painter.setFont(captionFont);
    painter.setPen(OC::Palette::textSecondary.color());
    painter.drawText(QPointF(textLeft, top + caption.ascent()),
                     caption.elidedText(m_card.caption, Qt::ElideRight, textWidth));
}
