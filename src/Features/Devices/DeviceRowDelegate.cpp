/*
 * Paints section headers and registered devices straight from item data, without a widget per row.
 * paint() works from both edges inwards: the icon tile on the left, the level and battery symbol
 * on the right, and the name and subtitle in the width that remains. Rows of another kind go to
 * the base class in both paint() and sizeHint(), which must agree with each other on the kinds
 * they handle.
 */
#include "Features/Devices/DeviceRowDelegate.h"

#include "DesignSystem/Components/BatteryIndicator.h"
#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/FontToken.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/Symbols.h"
#include "Domain/Models/ChargingState.h"

#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int iconSize = 32;
constexpr int inset = 4;
constexpr int spacing = 12;
constexpr int batterySymbol = 16;

// An invalid variant means no level, which keeps a missing level apart from a real 0.
std::optional<double> levelOf(const QModelIndex& index)
{
    const QVariant level = index.data(DeviceRowDelegate::LevelRole);
    return level.isValid() ? std::optional(level.toDouble()) : std::nullopt;
}

}  // namespace

// The fonts are built once here, as paint() needs them for each row it draws.
DeviceRowDelegate::DeviceRowDelegate(QObject* parent)
    : QStyledItemDelegate(parent),
      m_nameFont(OC::Font::headline.font()),
      m_captionFont(OC::Font::caption.font()),
      m_levelFont(uiFont(12, FontWeight::medium))
{}

void DeviceRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const int kind = index.data(KindRole).toInt();
    // An item without a kind reads as 0, which matches neither value of the enum; the detection
    // rows, shown by their own widgets, come this way.
    if (kind != device && kind != header) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect box = option.rect;
    if (kind == header) {
        painter->setFont(m_captionFont);
        painter->setPen(OC::Palette::textSecondary.color());
        painter->drawText(box.adjusted(inset, 0, -inset, -2), Qt::AlignLeft | Qt::AlignBottom,
                          index.data(Qt::DisplayRole).toString());
        // This early return needs its own restore() to balance the save() above.
        painter->restore();
        return;
    }

    // One pixel is left free above and below, so the highlight is 46 high in a 48 pixel row.
    if (option.state & QStyle::State_Selected)
        Painting::fill(*painter, Painting::roundedRect(QRectF(box).adjusted(0, 1, 0, -1), 8),
                       OC::Palette::electricSoft.color());

    // With a row at 0, 0 and 48 high, center().y() is 23, so the tile runs from 4 to 36 across and
    // from 7.5 to 39.5 down.
    const QRectF tile(box.left() + inset, box.center().y() - iconSize / 2.0 + 0.5, iconSize, iconSize);
    Painting::fill(*painter, Painting::roundedRect(tile, 0.28 * iconSize), OC::Palette::electricSoft.color());
    // Symbols come from the shared picture cache: painting glyph outlines
    // for every visible row on every repaint is what made scrolling slow.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // 0.56 of 32 is 17.92, cut to 17 pixels.
    const int glyph = int(0.56 * iconSize);
    painter->drawPixmap(
        QRectF(tile.center() - QPointF(glyph / 2.0, glyph / 2.0), QSizeF(glyph, glyph)).toRect(),
        Symbols::pixmap(index.data(SymbolRole).toString(), OC::Palette::electric.color(), glyph, ratio));

    // The battery level at the trailing edge.
    const std::optional<double> level = levelOf(index);
    const auto state = ChargingState(index.data(StateRole).toInt());
    const QFont& levelFont = m_levelFont;
    const QString levelText = BatteryIndicator::text(level);
    const int levelWidth = QFontMetrics(levelFont).horizontalAdvance(levelText);
    // Laid out from the right. In a row 332 wide, box.right() is 331; with a text 30 wide the
    // level starts at 297 and the symbol at 277.
    const QRect levelBox(box.right() - inset - levelWidth, box.top(), levelWidth, box.height());
    const QRectF symbolBox(levelBox.left() - 4 - batterySymbol, box.center().y() - batterySymbol / 2.0 + 0.5,
                           batterySymbol, batterySymbol);
    painter->drawPixmap(symbolBox.toRect(),
                        Symbols::pixmap(BatteryIndicator::symbolName(level, state),
                                        BatteryIndicator::symbolColor(level, state).color(), batterySymbol, ratio));
    painter->setFont(levelFont);
    painter->setPen((level ? OC::Palette::textPrimary : OC::Palette::gray).color());
    painter->drawText(levelBox, Qt::AlignVCenter | Qt::AlignRight, levelText);

    // Name over subtitle, each on one line.
    const int textLeft = int(tile.right()) + spacing;
    // Continuing that example, the text starts at 48 and gets 277 - 12 - 48 = 217 pixels. In a
    // very narrow row the difference turns negative, hence the floor of 0.
    const int textWidth = std::max(0, int(symbolBox.left()) - spacing - textLeft);
    const QFont& nameFont = m_nameFont;
    const QFont& subtitleFont = m_captionFont;
    const QFontMetrics nameMetrics(nameFont);
    const QFontMetrics subtitleMetrics(subtitleFont);
    // The 2 is the gap between the two lines, and it returns below where the subtitle is placed;
    // change both together.
    const int textHeight = nameMetrics.height() + 2 + subtitleMetrics.height();
    const int top = box.center().y() - textHeight / 2 + 1;
    painter->setFont(nameFont);
    painter->setPen(OC::Palette::textPrimary.color());
    painter->drawText(QRect(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, textWidth));
    painter->setFont(subtitleFont);
    painter->setPen(OC::Palette::textSecondary.color());
    painter->drawText(QRect(textLeft, top + nameMetrics.height() + 2, textWidth, subtitleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      subtitleMetrics.elidedText(index.data(SubtitleRole).toString(), Qt::ElideRight, textWidth));
    painter->restore();
}

QSize DeviceRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    switch (index.data(KindRole).toInt()) {
    case header: return QSize(option.rect.width(), headerHeight);
    case device: return QSize(option.rect.width(), rowHeight);
    // The base class uses the size hint stored on the item, which is how a detection row gets the
    // height of its widget.
    default: return QStyledItemDelegate::sizeHint(option, index);
    }
}
