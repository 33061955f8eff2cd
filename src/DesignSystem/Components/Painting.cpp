/*
 * Builds rounded paths and draws them filled, outlined, glowing or blurred. No state is kept
 * between calls, and the functions that draw restore the caller's painter when done. roundedRect()
 * underlies the capsule and the inner border, faded() sets the opacity of the glow's rings, and
 * blurredShape() uses fill() and then blurs the pixels with boxPass().
 */
#include "DesignSystem/Components/Painting.h"

#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

QPainterPath Painting::roundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    // Caps the radius at half the shorter side so that corners cannot overlap: a 40 by 10
    // rectangle asked for 12 gets 5.
    const qreal r = std::min({radius, rect.width() / 2, rect.height() / 2});
    path.addRoundedRect(rect, r, r);
    return path;
}

QPainterPath Painting::capsule(const QRectF& rect)
{
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2);
}

void Painting::fill(QPainter& painter, const QPainterPath& path, const QBrush& brush)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(path);
    painter.restore();
}

void Painting::strokeInside(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color, qreal width)
{
    if (color.alpha() == 0 || width <= 0)
        return;
    const qreal inset = width / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, width));
    painter.setBrush(Qt::NoBrush);
    // A pen is centred on its path, so the path moves in by half the width. With radius 10 and
    // width 2 the path has inset 1 and radius 9, and the border's outer edge keeps the radius of
    // 10.
    painter.drawPath(roundedRect(rect.adjusted(inset, inset, -inset, -inset), std::max<qreal>(0, radius - inset)));
    painter.restore();
}

QColor Painting::faded(QColor color, qreal factor)
{
    // The clamp matters for factors above 1, which glow() can pass: two rings give the innermost 1
    // / 2 * 2.2 = 1.1.
    color.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * factor, 0.0, 1.0)));
    return color;
}

void Painting::glow(QPainter& painter, const QPainterPath& shape, const QColor& color, qreal radius)
{
    if (color.alpha() == 0 || radius <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const int rings = std::max(2, static_cast<int>(radius));
    // Widest ring first. Each stroke reaches its spread to both sides of the outline, so the rings
    // overlap and opacity builds up near the shape. With radius 8 the outermost has weight 0.125
    // and the innermost 1.
    for (int i = rings; i >= 1; --i) {
        const qreal spread = radius * i / rings;
        // Opacity falls off towards the outside, roughly like a blur.
        const qreal weight = 1.0 - static_cast<qreal>(i - 1) / rings;
        painter.setPen(
            QPen(faded(color, weight * weight / rings * 2.2), spread * 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawPath(shape);
    }
    painter.restore();
}

namespace {

// One horizontal or vertical box-blur pass over premultiplied pixels.
void boxPass(QImage& image, int radius, bool horizontal)
{
    const int w = image.width();
    const int h = image.height();
    const int lines = horizontal ? h : w;
    const int length = horizontal ? w : h;
    // A copy of the line as it was: results are written back in place, and the running sum still
    // needs the old values of pixels already overwritten.
    std::vector<std::array<int, 4>> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        auto pixel = [&](int i) -> QRgb& {
            const int x = horizontal ? i : l;
            const int y = horizontal ? l : i;
            return reinterpret_cast<QRgb*>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i) {
            const QRgb p = pixel(i);
            line[static_cast<size_t>(i)] = {qAlpha(p), qRed(p), qGreen(p), qBlue(p)};
        }
        std::array<int, 4> sum{0, 0, 0, 0};
        const int window = 2 * radius + 1;
        // Sums the window around the first pixel; later pixels add the one entering and subtract
        // the one leaving, so the cost per pixel does not grow with the radius.
        for (int i = -radius; i <= radius; ++i)
            if (i >= 0 && i < length)
                for (int c = 0; c < 4; ++c)
                    sum[static_cast<size_t>(c)] += line[static_cast<size_t>(i)][static_cast<size_t>(c)];
        for (int i = 0; i < length; ++i) {
            // Divides by the full window even at the ends, so pixels beyond the image count as
            // transparent. With radius 1, alphas 0, 90, 0 become 30, 30, 30, while 90, 90, 90
            // become 60, 90, 60.
            pixel(i) = qRgba(sum[1] / window, sum[2] / window, sum[3] / window, sum[0] / window);
            const int out = i - radius;
            const int in = i + radius + 1;
            for (size_t c = 0; c < 4; ++c) {
                if (out >= 0)
                    sum[c] -= line[static_cast<size_t>(out)][c];
                if (in < length)
                    sum[c] += line[static_cast<size_t>(in)][c];
            }
        }
    }
}

}  // namespace

QImage Painting::blurredShape(const QSize& canvas, const QPainterPath& shape, const QColor& color, qreal radius)
{
    // boxPass() reads pixels as QRgb, so the format must have 32 bits; premultiplied colour keeps
    // transparent pixels from tinting the blur. The shape is in canvas coordinates and needs a
    // margin of about the radius, or the blur is cut off at the edge.
    QImage image(canvas, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    if (color.alpha() == 0 || canvas.isEmpty())
        return image;
    {
        // The block ends the painter before the passes access the pixels directly.
        QPainter painter(&image);
        fill(painter, shape, color);
    }
    // Three box passes of a third of the radius come close to a Gaussian.
    const int box = std::max(1, static_cast<int>(std::lround(radius / 3)));
    // Radius 12 gives a box radius of 4, so three passes spread the shape by 12 pixels. A
    // horizontal and a vertical pass together make one square box.
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, box, true);
        boxPass(image, box, false);
    }
    return image;
}
