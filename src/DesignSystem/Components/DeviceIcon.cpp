/*
 * Draws a device tile whose artwork is looked up once, in the constructor; painting then either
 * fits that picture into the tile or falls back to the symbol.
 */
#include "DesignSystem/Components/DeviceIcon.h"

#include "DesignSystem/Components/DeviceArtwork.h"
#include "DesignSystem/Components/Painting.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/Symbols.h"

#include <QPainter>

DeviceIcon::DeviceIcon(const QString& symbol, int size, const std::optional<QString>& modelCode, QWidget* parent)
    : QWidget(parent), m_symbol(symbol), m_size(size)
{
    setObjectName(QStringLiteral("DeviceIcon"));
    setFixedSize(size, size);
    if (modelCode)
        m_artwork = DeviceArtwork::image(*modelCode);
}

void DeviceIcon::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRectF tile(0, 0, m_size, m_size);
    Painting::fill(painter, Painting::roundedRect(tile, 0.28 * m_size), OC::Palette::electricSoft.color());
    if (m_artwork) {
        // At size 32 the inset is 2.56 and the room 26.88 square, so a 100 by 200 picture is drawn
        // 13.44 by 26.88 and centred.
        const qreal inset = 0.08 * m_size;
        const QRectF room = tile.adjusted(inset, inset, -inset, -inset);
        const QSizeF fitted = QSizeF(m_artwork->size()).scaled(room.size(), Qt::KeepAspectRatio);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(QRectF(room.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted), *m_artwork,
                           m_artwork->rect());
        return;
    }
    // At size 32 the glyph is 14.4 square and starts 8.8 from the left and top edges.
    const qreal glyph = 0.45 * m_size;
    Symbols::paint(painter, QRectF((m_size - glyph) / 2, (m_size - glyph) / 2, glyph, glyph), m_symbol,
                   OC::Palette::electric.color());
}
