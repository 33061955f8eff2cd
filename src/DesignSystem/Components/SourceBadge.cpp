/*
 * Paints a tinted capsule with a symbol and, unless compact, a label, all chosen by the data
 * source. setSource() is the one place where source, tooltip and accessible name change, and the
 * constructor goes through it too. sizeHint() and paintEvent() share the same constants and
 * padding, so a change to the arrangement has to be made in both.
 */
#include "DesignSystem/Components/SourceBadge.h"

#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/DataSourceColor.h"
#include "DesignSystem/FontToken.h"
#include "DesignSystem/PlainText.h"
#include "DesignSystem/Symbols.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace {
// Also the side of the square the symbol is drawn in.
constexpr int kFontSize = 10;
constexpr int kVerticalPadding = 2;
constexpr int kIconGap = 3;

QFont badgeFont() { return uiFont(kFontSize, FontWeight::medium); }
}  // namespace

SourceBadge::SourceBadge(DataSource source, const std::optional<QString>& origin, bool compact, QWidget* parent)
    : QWidget(parent), m_source(source), m_compact(compact)
{
    setObjectName(QStringLiteral("SourceBadge"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setSource(source, origin);
}

QString SourceBadge::symbolName(DataSource source)
{
    switch (source) {
    case DataSource::measured: return QStringLiteral("waveform.path.ecg");
    case DataSource::calculated: return QStringLiteral("function");
    case DataSource::estimated: return QStringLiteral("questionmark.diamond");
    case DataSource::manual: return QStringLiteral("hand.point.up.left");
    case DataSource::unavailable: return QStringLiteral("minus.circle");
    }
    // Reached just for a value outside the listed enumerators. With no default case, compilers
    // that check enum switches can report one that was added but not handled here.
    return {};
}

QString SourceBadge::toolTipText(DataSource source, const std::optional<QString>& origin)
{
    return origin ? label(source) + QStringLiteral(": ") + *origin : label(source);
}

// Carries the label in the compact form as well, where text() is empty and the symbol stands
// alone.
QString SourceBadge::accessibleText(DataSource source) { return QStringLiteral("Fuente: ") + label(source); }

QString SourceBadge::text() const { return m_compact ? QString() : label(m_source); }

void SourceBadge::setSource(DataSource source, const std::optional<QString>& origin)
{
    // The origin may name a device, as the hardware calls it.
    const QString toolTip = PlainText::forToolTip(toolTipText(source, origin));
    // The tooltip is compared too, since the origin can change while the source stays. The
    // constructor relies on this: it has already set m_source, so a tooltip unlike the new
    // widget's empty one is what lets its call through.
    if (source == m_source && toolTip == this->toolTip())
        return;
    m_source = source;
    setToolTip(toolTip);
    setAccessibleName(accessibleText(source));
    // Another source can have a longer or shorter label, and the fixed size policy takes the width
    // from sizeHint().
    updateGeometry();
    update();
}

QSize SourceBadge::sizeHint() const
{
    const QFontMetricsF metrics(badgeFont());
    qreal width = kFontSize;
    if (!m_compact)
        width += kIconGap + metrics.horizontalAdvance(text());
    // A label 40 wide gives 10 + 3 + 40 + 2 * 6 = 65; the compact form is 10 + 2 * 4 = 18.
    width += 2 * horizontalPadding(m_compact);
    return QSize(static_cast<int>(std::ceil(width)),
                 static_cast<int>(std::ceil(metrics.height())) + 2 * kVerticalPadding);
}

void SourceBadge::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QColor tint = color(m_source).color();
    Painting::fill(painter, Painting::capsule(rect()), Painting::faded(tint, 0.13));
    const qreal x = horizontalPadding(m_compact);
    // Dividing by 2.0 keeps the half pixel: a height of 15 puts the symbol at 2.5.
    Symbols::paint(painter, QRectF(x, (height() - kFontSize) / 2.0, kFontSize, kFontSize), symbolName(m_source), tint);
    if (m_compact)
        return;
    painter.setFont(badgeFont());
    painter.setPen(tint);
    // In the full form the symbol spans 6 to 16 and the text starts at 19. The rectangle runs past
    // the right edge, which does not move text aligned to the left.
    painter.drawText(QRectF(x + kFontSize + kIconGap, 0, width(), height()), Qt::AlignLeft | Qt::AlignVCenter, text());
}
