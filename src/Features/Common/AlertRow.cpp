#include "Features/Alerts/AlertRow.h"

#include "Data/AlertEventRecord.h"
#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/Symbols.h"
#include "Features/Alerts/AlertPresentation.h"
#include "Features/Common/ToneColor.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {

constexpr qreal kBadge = 28;
constexpr qreal kSymbol = 16;
constexpr qreal kSpacing = 12;
constexpr qreal kLineGap = 2;
constexpr qreal kDot = 8;
constexpr qreal kDotGlow = 3;
constexpr qreal kLetterSlack = 6;

int ceiled(qreal value) { return static_cast<int>(std::ceil(value)); }

// The three fonts of a row and their metrics, made once: a log lays out
// hundreds of rows, and asks each for its height more than once.
struct RowFonts {
    QFont title = OC::Font::headline.font();
    QFont message = OC::Font::body.font();
    QFont time = OC::Font::caption.font();
    QFontMetricsF titleMetrics{title};
    QFontMetricsF messageMetrics{message};
    QFontMetricsF timeMetrics{time};
};

const RowFonts& fonts()
{
    static const RowFonts shared;
    return shared;
}

// The sum of the message font's advance of each letter, each measured once.
qreal letterWidths(const QString& text)
{
    static QHash<char16_t, qreal> advances;
    qreal sum = 0;
    for (const QChar c : text) {
        auto found = advances.constFind(c.unicode());
        if (found == advances.cend())
            found = advances.insert(c.unicode(), fonts().messageMetrics.horizontalAdvance(c));
        sum += *found;
    }
    return sum;
}

// Room for a time text: measured once per shape of text, with every digit
// taken as a zero (among the widest digits), since a log's times differ
// mostly in their digits.
qreal timeColumnWidth(const QString& time)
{
    static QHash<QString, qreal> widths;
    QString shape = time;
    for (QChar& c : shape) {
        if (c.isDigit())
            c = QLatin1Char('0');
    }
    const auto found = widths.constFind(shape);
    if (found != widths.cend())
        return *found;
    const qreal width = std::ceil(
        std::max(fonts().timeMetrics.horizontalAdvance(shape), fonts().timeMetrics.horizontalAdvance(time)));
    widths.insert(shape, width);
    return width;
}

}  // namespace

AlertRow::AlertRow(const AlertEventRecord& event, QWidget* parent)
    : QAbstractButton(parent),
      m_kind(event.kind()),
      // The stored message begins with the device's name; isolated, an
      // override in the name cannot reorder the rest of the sentence.
      m_message(PlainText::isolatingFirst(event.message(), event.deviceName())),
      m_time(AlertPresentation::timeText(event.timestamp())),
      m_unread(!event.isRead())
{
    m_timeWidth = timeColumnWidth(m_time);
    setObjectName(QStringLiteral("alertRow"));
    setText(title());
    setAccessibleName(title() + QStringLiteral(". ") + event.message() + QStringLiteral(". ") + m_time);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString AlertRow::symbolName() const { return AlertPresentation::symbol(m_kind); }

QString AlertRow::title() const { return ::title(m_kind); }

AlertRow::Geometry AlertRow::geometry(int width) const
{
    for (const auto& [cachedWidth, cached] : m_cache) {
        if (cachedWidth == width)
            return cached;
    }
    const RowFonts& f = fonts();
    Geometry g;
    const qreal textLeft = kBadge + kSpacing;
    const qreal textWidth = std::max<qreal>(40, width - textLeft - kSpacing - m_timeWidth);
    const qreal titleHeight = f.titleMetrics.height();
    // Only a message too long for one line is laid out in lines.
    qreal messageHeight = f.messageMetrics.height();
    if (!fitsOnOneLine(textWidth)) {
        messageHeight = std::max(
            messageHeight,
            f.messageMetrics.boundingRect(QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap | Qt::AlignLeft, m_message)
                .height());
    }
    const qreal textHeight = titleHeight + kLineGap + messageHeight;
    const qreal trailingHeight = f.timeMetrics.height() + (m_unread ? kLineGap + kDot + 2 * kDotGlow : 0);
    g.height = std::max({kBadge, textHeight, trailingHeight});

    g.badge = QRectF(0, (g.height - kBadge) / 2, kBadge, kBadge);
    const qreal textTop = (g.height - textHeight) / 2;
    g.title = QRectF(textLeft, textTop, textWidth, titleHeight);
    g.message = QRectF(textLeft, textTop + titleHeight + kLineGap, textWidth, messageHeight);
    const qreal trailingTop = (g.height - trailingHeight) / 2;
    g.time = QRectF(width - m_timeWidth, trailingTop, m_timeWidth, f.timeMetrics.height());
    const qreal dotBox = kDot + 2 * kDotGlow;
    g.dot = QRectF(width - dotBox, g.time.bottom() + kLineGap, dotBox, dotBox);
    // The oldest of the widths remembered gives way.
    m_cache[m_nextCacheSlot] = {width, g};
    m_nextCacheSlot = (m_nextCacheSlot + 1) % m_cache.size();
    return g;
}

bool AlertRow::fitsOnOneLine(qreal textWidth) const
{
    if (m_message.contains(QLatin1Char('\n')))
        return false;
    const QFontMetricsF& metrics = fonts().messageMetrics;
    // Sure without shaping the text when even the widest glyphs would fit,
    // or when its letters' own widths (kerning only narrows Latin text) fit
    // with room to spare.
    if (m_message.size() * metrics.maxWidth() <= textWidth)
        return true;
    if (m_letterWidth < 0)
        m_letterWidth = letterWidths(m_message);
    if (m_letterWidth + kLetterSlack <= textWidth)
        return true;
    if (m_messageWidth < 0)
        m_messageWidth = metrics.horizontalAdvance(m_message);
    return m_messageWidth <= textWidth;
}

int AlertRow::heightForWidth(int width) const { return ceiled(geometry(width).height); }

QSize AlertRow::sizeHint() const
{
    // The height for the width the layout gives comes from heightForWidth();
    // this is the one-line height, which costs no text layout.
    const RowFonts& f = fonts();
    const qreal text = f.titleMetrics.height() + kLineGap + f.messageMetrics.height();
    const qreal trailing = f.timeMetrics.height() + (m_unread ? kLineGap + kDot + 2 * kDotGlow : 0);
    return QSize(640, ceiled(std::max({kBadge, text, trailing})));
}

QSize AlertRow::minimumSizeHint() const { return QSize(200, ceiled(kBadge)); }

void AlertRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry(width());
    // Centred in whatever height the layout gave.
    painter.translate(0, std::max<qreal>(0, (height() - g.height) / 2));

    const QColor tint = toneColor(AlertPresentation::tone(m_kind)).color();
    QPainterPath circle;
    circle.addEllipse(g.badge);
    Painting::fill(painter, circle, Painting::faded(tint, 0.14));
    const QRectF symbolRect(g.badge.center() - QPointF(kSymbol, kSymbol) / 2, QSizeF(kSymbol, kSymbol));
    Symbols::paint(painter, symbolRect, symbolName(), tint);

    painter.setFont(fonts().title);
    painter.setPen(OC::Palette::textPrimary.color());
    painter.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
                     fonts().titleMetrics.elidedText(title(), Qt::ElideRight, g.title.width()));
    painter.setFont(fonts().message);
    painter.setPen(OC::Palette::textSecondary.color());
    painter.drawText(g.message, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_message);

    painter.setFont(fonts().time);
    painter.drawText(g.time, Qt::AlignRight | Qt::AlignVCenter, m_time);
    if (m_unread) {
        const QColor dot = OC::Palette::electric.color();
        QPainterPath dotPath;
        dotPath.addEllipse(QRectF(g.dot.left() + kDotGlow, g.dot.top() + kDotGlow, kDot, kDot));
        Painting::glow(painter, dotPath, Painting::faded(dot, 0.6), kDotGlow);
        Painting::fill(painter, dotPath, dot);
    }
    if (hasFocus()) {
        painter.resetTransform();
        painter.setPen(QPen(OC::Palette::electric.withAlpha(0.6).color(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}
