/*
 * Adds an adaptive colour, cached size hints and optional elision to a QLabel. Text, mode and
 * width together decide whether the text is cut, so a change to one of them ends in
 * updateToolTip(). With elision off, painting is left to QLabel.
 */
#include "DesignSystem/Components/TextLabel.h"

#include "DesignSystem/Components/LabelMetrics.h"
#include "DesignSystem/PlainText.h"

#include <QPainter>
#include <QStyle>

TextLabel::TextLabel(const QString& text, const QFont& font, AdaptiveColor color, QWidget* parent)
    : QLabel(text, parent), m_color(color)
{
    setFont(font);
    // Also sets the accessible name to the text, which setText() compares before it skips an equal
    // text.
    PlainText::makePlain(*this);
    applyColor();
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, &TextLabel::applyColor);
}

TextLabel* TextLabel::named(const QString& text, FontToken font, AdaptiveColor color, const char* name, QWidget* parent)
{
    auto* label = new TextLabel(text, font, color, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

// QLabel::setText is not virtual: a call through a QLabel pointer bypasses this one and leaves the
// accessible name and the tooltip as they were.
void TextLabel::setText(const QString& text)
{
    // Screens refresh their labels at every tick, mostly with the same text:
    // measuring it again for the tooltip would be the costly part.
    if (text == QLabel::text() && accessibleName() == text)
        return;
    QLabel::setText(text);
    setAccessibleName(text);
    updateToolTip();
}

void TextLabel::setElideMode(Qt::TextElideMode mode)
{
    if (mode == m_elideMode)
        return;
    // Must run before the mode changes: with ElideNone, updateToolTip() returns early and would
    // leave the full text behind as a tooltip.
    if (isElided())
        setToolTip(QString());
    m_elideMode = mode;
    updateGeometry();
    updateToolTip();
    update();
}

bool TextLabel::isElided() const
{
    return m_elideMode != Qt::ElideNone && fontMetrics().horizontalAdvance(text()) > textArea().width();
}

QSize TextLabel::sizeHint() const
{
    return LabelMetrics::cached(*this, int(LabelMetrics::Hint::preferred), [this] { return QLabel::sizeHint(); });
}

int TextLabel::heightForWidth(int width) const
{
    // Negative widths go straight to QLabel and are not used as cache keys.
    if (width < 0)
        return QLabel::heightForWidth(width);
    return LabelMetrics::cached(*this, width, [this, width] { return QSize(width, QLabel::heightForWidth(width)); })
        .height();
}

QSize TextLabel::minimumSizeHint() const
{
    QSize size = LabelMetrics::cached(*this, int(LabelMetrics::Hint::minimum),
                                      [this] { return QLabel::minimumSizeHint(); });
    if (m_elideMode == Qt::ElideNone)
        return size;
    // Room for the ellipsis and little more: the rest is the tooltip's.
    const int frame = size.width() - std::min(size.width(), fontMetrics().horizontalAdvance(text()));
    // The frame is what the hint holds beyond the text: a hint of 104 for a text of 100, with an
    // ellipsis of 9, gives 4 + 9 = 13.
    size.setWidth(frame + fontMetrics().horizontalAdvance(QStringLiteral("…")));
    return size;
}

void TextLabel::paintEvent(QPaintEvent* event)
{
    if (m_elideMode == Qt::ElideNone) {
        QLabel::paintEvent(event);
        return;
    }
    QPainter painter(this);
    const QRect area = textArea();
    const QString shown = fontMetrics().elidedText(text(), m_elideMode, area.width());
    style()->drawItemText(&painter, area, int(alignment()) | Qt::TextSingleLine, palette(), isEnabled(), shown,
                          foregroundRole());
}

void TextLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    updateToolTip();
}

QRect TextLabel::textArea() const { return contentsRect().adjusted(margin(), margin(), -margin(), -margin()); }

void TextLabel::updateToolTip()
{
    // Without elision the tooltip belongs to the caller and is not touched.
    if (m_elideMode == Qt::ElideNone)
        return;
    setToolTip(isElided() ? PlainText::forToolTip(text()) : QString());
}

void TextLabel::setTextColor(AdaptiveColor color)
{
    if (color == m_color)
        return;
    m_color = color;
    applyColor();
}

void TextLabel::applyColor()
{
    // The palette stores resolved colours, so this has to run again whenever the appearance or the
    // colour token changes.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, m_color.color());
    p.setColor(QPalette::Text, m_color.color());
    setPalette(p);
}
