#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

class QPainter;

// The symbol images the application asks for by name ("bolt.fill",
// "info.circle", ...), drawn from glyphs of the Material Icons font.
struct SymbolGlyph {
    char32_t codePoint = 0;
    // Drawn as the glyph's outline: the font has one filled shape where the
    // application needs a plain and a filled variant ("bolt" and "bolt.fill").
    bool outlined = false;

    bool operator==(const SymbolGlyph&) const = default;
};

namespace Symbols {

std::optional<SymbolGlyph> glyph(QStringView name);
// Every name the table knows, in table order.
QStringList names();

// The icon font at a pixel size (a glyph fills a square of that size); the
// font file is registered on first use when the system does not list it.
QFont font(qreal pixelSize);
// False when the icon font could not be found; symbols then draw nothing.
bool fontAvailable();

// Draws the symbol centred in `rect`, as large as the rect's smaller side.
// An unknown name draws nothing.
void paint(QPainter& painter, const QRectF& rect, QStringView name, const QColor& color);
// A square picture of the symbol, cached by name, colour, size and pixel ratio.
QPixmap pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio = 1.0);
QIcon icon(const QString& name, const QColor& color, int size);

}  // namespace Symbols
