/*
 * Draws a flat button by hand: QPushButton still handles clicks and focus, while the size and the
 * picture come from the code here. The size hint and the paint work from the same padding
 * constants and font metrics, so they have to change together. Colours are resolved at paint time,
 * which is why a scheme change only has to trigger a repaint.
 */
#include "Features/MenuBar/PanelButton.h"

#include "DesignSystem/PlainText.h"
#include "DesignSystem/Symbols.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {
constexpr int verticalPadding = 3;
constexpr int horizontalPadding = 4;
constexpr int spacing = 6;
}  // namespace

// The base class gets the text prepared for mnemonics, while m_text keeps it as given for
// measuring and drawing.
PanelButton::PanelButton(const QString& symbol, const QString& text, const QFont& font, AdaptiveColor color,
                         QWidget* parent)
    : QPushButton(PlainText::forMnemonic(text), parent), m_text(text), m_symbol(symbol), m_color(color)
{
    setFont(font);
    setFlat(true);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, qOverload<>(&QWidget::update));
}

QSize PanelButton::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int symbolSize = metrics.height();
    return {horizontalPadding * 2 + symbolSize + spacing + metrics.horizontalAdvance(m_text),
            verticalPadding * 2 + metrics.height()};
}

// A width of 0 lets a layout squeeze the button; paintEvent() then elides the text.
QSize PanelButton::minimumSizeHint() const { return {0, sizeHint().height()}; }

void PanelButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QPushButton::enterEvent(event);
}

void PanelButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QPushButton::leaveEvent(event);
}

void PanelButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    // The base class paint is not called, so a press and keyboard focus must be shown here too.
    if (m_hovered || isDown() || hasFocus()) {
        QPainterPath fill;
        fill.addRoundedRect(box, 6, 6);
        painter.fillPath(fill, OC::Palette::stroke.color());
    }
    const QColor colour = m_color.color();
    const QFontMetrics metrics(font());
    const qreal symbolSize = metrics.height() * 0.9;
    const QRectF symbolRect(horizontalPadding, (box.height() - symbolSize) / 2, symbolSize, symbolSize);
    Symbols::paint(painter, symbolRect, m_symbol, colour);
    painter.setFont(font());
    painter.setPen(colour);
    const qreal textLeft = symbolRect.right() + spacing;
    // With a font height of 16 and a text 50 wide the hint is 80, the text starts at 4 + 14.4 + 6
    // = 24.4, and int(51.6) = 51 is enough for it. A narrower button could go negative, hence the
    // clamp.
    const int available = std::max(0, int(box.width() - textLeft - horizontalPadding));
    painter.drawText(QRectF(textLeft, 0, available, box.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     metrics.elidedText(m_text, Qt::ElideRight, available));
}
