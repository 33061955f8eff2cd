/*
 * Lays out and paints one logged alert as a button. geometry() is the one place where sizes are
 * worked out: heightForWidth() and sizeHint() take its height, and paintEvent() asks it again at
 * the real width, so measuring and drawing must use the same fonts. The time's width is taken
 * first, then the wrapped message sets the text's height, and the tallest of badge, text and
 * trailing column sets the row's. Colours are looked up at each paint.
 */
#include "Features/Alerts/AlertRow.h"

#include "Data/AlertEventRecord.h"
#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/Symbols.h"
#include "Features/Alerts/AlertPresentation.h"

#include <QFontMetricsF>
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

AdaptiveColor kindColor(AlertKind kind)
{
    switch (AlertPresentation::tone(kind)) {
    case Tone::electric: return OC::Palette::electric;
    case Tone::red: return OC::Palette::red;
    case Tone::green: return OC::Palette::green;
    case Tone::gray: return OC::Palette::gray;
    case Tone::orange: return OC::Palette::orange;
    }
    // Reached only by a tone outside the listed ones.
    return OC::Palette::orange;
}

int ceiled(qreal value) { return static_cast<int>(std::ceil(value)); }

}  // namespace

// Where each part goes in a row `width` wide.
struct AlertRow::Geometry {
    QRectF badge;
    QRectF title;
    QRectF message;
    QRectF time;
    QRectF dot;
    qreal height = 0;
};

AlertRow::AlertRow(const AlertEventRecord& event, QWidget* parent)
    : QAbstractButton(parent),
      m_kind(event.kind()),
      m_message(event.message()),
      m_time(AlertPresentation::timeText(event.timestamp())),
      m_unread(!event.isRead())
{
    setObjectName(QStringLiteral("alertRow"));
    setText(title());
    setAccessibleName(title() + QStringLiteral(". ") + m_message + QStringLiteral(". ") + m_time);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // Lets a layout ask heightForWidth(), since a narrower row may wrap the message onto more
    // lines.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QString AlertRow::symbolName() const { return AlertPresentation::symbol(m_kind); }

// The :: is needed: inside the class, plain title would find this member and not the free
// function.
QString AlertRow::title() const { return ::title(m_kind); }

AlertRow::Geometry AlertRow::geometry(int width) const
{
    const QFontMetricsF titleMetrics(OC::Font::headline.font());
    const QFontMetricsF messageMetrics(OC::Font::body.font());
    const QFontMetricsF timeMetrics(OC::Font::caption.font());

    Geometry g;
    const qreal timeWidth = std::ceil(timeMetrics.horizontalAdvance(m_time));
    const qreal textLeft = kBadge + kSpacing;
    // At width 480 with a time 40 wide, the text gets 480 - 40 - 12 - 40 = 388. The floor of 40
    // keeps the width positive in a very narrow row.
    const qreal textWidth = std::max<qreal>(40, width - textLeft - kSpacing - timeWidth);
    const qreal titleHeight = titleMetrics.height();
    // The huge height leaves the message free to wrap onto as many lines as it needs; only the
    // width limits it.
    const QRectF messageBounds = messageMetrics.boundingRect(QRectF(0, 0, textWidth, 1e6),
                                                             Qt::TextWordWrap | Qt::AlignLeft, m_message);
    // An empty message still takes one line's height.
    const qreal textHeight = titleHeight + kLineGap + std::max(messageMetrics.height(), messageBounds.height());
    // An unread row adds 2 + 8 + 2 * 3 = 16 under the time: the gap, the dot and its glow on both
    // sides.
    const qreal trailingHeight = timeMetrics.height() + (m_unread ? kLineGap + kDot + 2 * kDotGlow : 0);
    g.height = std::max({kBadge, textHeight, trailingHeight});

    g.badge = QRectF(0, (g.height - kBadge) / 2, kBadge, kBadge);
    const qreal textTop = (g.height - textHeight) / 2;
    g.title = QRectF(textLeft, textTop, textWidth, titleHeight);
    g.message = QRectF(textLeft, textTop + titleHeight + kLineGap, textWidth, textHeight - titleHeight - kLineGap);
    const qreal trailingTop = (g.height - trailingHeight) / 2;
    g.time = QRectF(width - timeWidth, trailingTop, timeWidth, timeMetrics.height());
    const qreal dotBox = kDot + 2 * kDotGlow;
    // Set for a read row too; paintEvent() uses it only while unread. The box is 14 wide, glow
    // included.
    g.dot = QRectF(width - dotBox, g.time.bottom() + kLineGap, dotBox, dotBox);
    return g;
}

int AlertRow::heightForWidth(int width) const { return ceiled(geometry(width).height); }

QSize AlertRow::sizeHint() const
{
    const int width = 480;
    return QSize(width, heightForWidth(width));
}

QSize AlertRow::minimumSizeHint() const { return QSize(200, ceiled(kBadge)); }

void AlertRow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const Geometry g = geometry(width());
    // Centred in whatever height the layout gave.
    painter.translate(0, std::max<qreal>(0, (height() - g.height) / 2));

    const QColor tint = kindColor(m_kind).color();
    QPainterPath circle;
    circle.addEllipse(g.badge);
    Painting::fill(painter, circle, Painting::faded(tint, 0.14));
    const QRectF symbolRect(g.badge.center() - QPointF(kSymbol, kSymbol) / 2, QSizeF(kSymbol, kSymbol));
    Symbols::paint(painter, symbolRect, symbolName(), tint);

    painter.setFont(OC::Font::headline.font());
    painter.setPen(OC::Palette::textPrimary.color());
    painter.drawText(g.title, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(painter.font()).elidedText(title(), Qt::ElideRight, g.title.width()));
    painter.setFont(OC::Font::body.font());
    painter.setPen(OC::Palette::textSecondary.color());
    painter.drawText(g.message, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, m_message);

    // The pen stays the message's secondary colour; only the font changes.
    painter.setFont(OC::Font::caption.font());
    painter.drawText(g.time, Qt::AlignRight | Qt::AlignVCenter, m_time);
    if (m_unread) {
        const QColor dot = OC::Palette::electric.color();
        QPainterPath dotPath;
        // Inset by the glow's width, so that the 8 wide dot sits in the middle of its 14 wide box.
        dotPath.addEllipse(QRectF(g.dot.left() + kDotGlow, g.dot.top() + kDotGlow, kDot, kDot));
        Painting::glow(painter, dotPath, Painting::faded(dot, 0.6), kDotGlow);
        Painting::fill(painter, dotPath, dot);
    }
    if (hasFocus()) {
        painter.setPen(QPen(OC::Palette::electric.withAlpha(0.6).color(), 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    }
}
