/*
 * Works out where the parts of an alert row go and paints them there. geometry() is the single
 * source: height() reports its height and paint() draws in its rectangles, so for one width and
 * content the room asked for and the drawing agree. Fonts and metrics are fixed at construction;
 * what changes later is the cache of time widths, which the const methods fill as they measure.
 */
#include "Features/Common/AlertRowPainter.h"

#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/Symbols.h"
#include "Features/Common/AlertPresentation.h"
#include "Features/Common/ToneColor.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kBadge = 28;
constexpr qreal kSymbol = 16;
constexpr qreal kSpacing = 12;
constexpr qreal kLineGap = 2;
constexpr qreal kDot = 8;
constexpr qreal kDotGlow = 3;

int ceiled(qreal value) { return static_cast<int>(std::ceil(value)); }

QChar widestDigit(const QFontMetricsF& metrics)
{
    QChar widest = u'0';
    for (char16_t digit = u'1'; digit <= u'9'; ++digit) {
        if (metrics.horizontalAdvance(QChar(digit)) > metrics.horizontalAdvance(widest))
            widest = QChar(digit);
    }
    return widest;
}

}  // namespace

// Members are initialised in the order the class declares them: the metrics need their fonts, and
// the widest digit needs the time metrics, so that order must stay.
AlertRowPainter::AlertRowPainter()
    : m_titleFont(OC::Font::headline.font()),
      m_messageFont(OC::Font::body.font()),
      m_timeFont(OC::Font::caption.font()),
      m_title(m_titleFont),
      m_message(m_messageFont),
      m_time(m_timeFont),
      m_widestDigit(widestDigit(m_time))
{}

qreal AlertRowPainter::timeWidth(const QString& time) const
{
    // Room for the text with every digit the font's widest, so that the
    // times of a log line up whatever their digits; one measure per shape.
    QString shape = time;
    // If 0 is the widest digit, "17:05" and "09:41" both become "00:00" and share one width and
    // one cache entry.
    for (QChar& c : shape) {
        if (c.isDigit())
            c = m_widestDigit;
    }
    if (const auto found = m_timeWidths.constFind(shape); found != m_timeWidths.cend())
        return *found;
    static constexpr qsizetype kept = 64;
    // Emptied whole once 64 shapes are held, so the cache stays bounded; a dropped shape is just
    // measured again.
    if (m_timeWidths.size() >= kept)
        m_timeWidths.clear();
    const qreal width = std::ceil(m_time.horizontalAdvance(shape));
    m_timeWidths.insert(shape, width);
    return width;
}

qreal AlertRowPainter::trailingHeight() const
{
    // The dot's place is kept while read too, so a list's times sit at one
    // height whichever rows are unread.
    return m_time.height() + kLineGap + kDot + 2 * kDotGlow;
}

bool AlertRowPainter::fitsOnOneLine(const QString& message, qreal textWidth) const
{
    // A line break needs more than one line however short the text is, and the width tests below
    // would not show that.
    if (message.contains(QLatin1Char('\n')))
        return false;
    // Sure without shaping the text when even the widest glyphs would fit.
    if (message.size() * m_message.maxWidth() <= textWidth)
        return true;
    return m_message.horizontalAdvance(message) <= textWidth;
}

AlertRowPainter::Geometry AlertRowPainter::geometry(const AlertRowContent& content, int width) const
{
    Geometry g;
    const qreal time = timeWidth(content.time);
    const qreal textLeft = kBadge + kSpacing;
    // At a width of 640 with a time 100 wide, the text gets 640 - 40 - 12 - 100 = 488. The floor
    // of 40 keeps the wrapping width positive in a very narrow row.
    const qreal textWidth = std::max<qreal>(40, width - textLeft - kSpacing - time);
    const qreal titleHeight = m_title.height();
    // Only a message too long for one line is laid out in lines.
    qreal messageHeight = m_message.height();
    if (!fitsOnOneLine(content.message, textWidth)) {
        // The rectangle is tall enough not to limit the wrapped text, so its height is what the
        // lines need; the maximum keeps at least one line's height.
        messageHeight = std::max(
            messageHeight,
            m_message.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap | Qt::AlignLeft, content.message)
                .height());
    }
    const qreal textHeight = titleHeight + kLineGap + messageHeight;
    const qreal trailing = trailingHeight();
    // The tallest of the three columns sets the row's height, and each column is then centred in
    // it by itself.
    g.height = std::max({kBadge, textHeight, trailing});

    g.badge = QRectF(0, (g.height - kBadge) / 2, kBadge, kBadge);
    const qreal textTop = (g.height - textHeight) / 2;
    g.title = QRectF(textLeft, textTop, textWidth, titleHeight);
    g.message = QRectF(textLeft, textTop + titleHeight + kLineGap, textWidth, messageHeight);
    const qreal trailingTop = (g.height - trailing) / 2;
    g.time = QRectF(width - time, trailingTop, time, m_time.height());
    const qreal dotBox = kDot + 2 * kDotGlow;
    // The box is 8 + 2 * 3 = 14 wide, leaving room for the glow on each side of the dot.
    g.dot = QRectF(width - dotBox, g.time.bottom() + kLineGap, dotBox, dotBox);
    return g;
}

int AlertRowPainter::height(const AlertRowContent& content, int width) const
{
    return ceiled(geometry(content, width).height);
}

int AlertRowPainter::oneLineHeight() const
{
    const qreal text = m_title.height() + kLineGap + m_message.height();
    // Must stay the same maximum as in geometry(), with a message of one line, or the size hint
    // and the real height of a short row would differ.
    return ceiled(std::max({kBadge, text, trailingHeight()}));
}

void AlertRowPainter::paint(QPainter& painter, const QRect& box, const AlertRowContent& content, bool focused) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry(content, box.width());
    // Centred in whatever height the row was given.
    painter.translate(box.left(), box.top() + std::max<qreal>(0, (box.height() - g.height) / 2));

    const QColor tint = toneColor(AlertPresentation::tone(content.kind)).color();
    QPainterPath circle;
    circle.addEllipse(g.badge);
    Painting::fill(painter, circle, Painting::faded(tint, 0.14));
    // Half the symbol's size back from the centre: a 16-wide symbol sits 6 inside each edge of the
    // 28-wide badge.
    const QRectF symbolRect(g.badge.center() - QPointF(kSymbol, kSymbol) / 2, QSizeF(kSymbol, kSymbol));
    Symbols::paint(painter, symbolRect, AlertPresentation::symbol(content.kind), tint);

    painter.setFont(m_titleFont);
    painter.setPen(OC::Palette::textPrimary.color());
    painter.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
                     m_title.elidedText(title(content.kind), Qt::ElideRight, g.title.width()));
    painter.setFont(m_messageFont);
    painter.setPen(OC::Palette::textSecondary.color());
    painter.drawText(g.message, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, content.message);

    painter.setFont(m_timeFont);
    // Drawn with the pen set for the message, so the time takes the secondary text colour too.
    painter.drawText(g.time, Qt::AlignRight | Qt::AlignVCenter, content.time);
    if (content.unread) {
        const QColor dot = OC::Palette::electric.color();
        QPainterPath dotPath;
        dotPath.addEllipse(QRectF(g.dot.left() + kDotGlow, g.dot.top() + kDotGlow, kDot, kDot));
        Painting::glow(painter, dotPath, Painting::faded(dot, 0.6), kDotGlow);
        Painting::fill(painter, dotPath, dot);
    }
    // Undoes the translation before the focus ring, which is drawn in the coordinates of the box
    // itself.
    painter.restore();
    if (focused) {
        painter.save();
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(OC::Palette::electric.withAlpha(0.6).color(), 1));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen's width, so the one-unit line lies wholly inside the box.
        painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.restore();
    }
}
