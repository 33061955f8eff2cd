/*
 * Paints a lightning bolt on a rounded badge once for each listed icon size and gathers the
 * pixmaps into one QIcon, so those sizes are drawn from the shape itself rather than scaled from
 * another bitmap.
 */
#include "App/AppIcon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

QPixmap boltPixmap(int size)
{
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes below use a 24-unit grid: at size 48 the factor is 2, so the badge's 1-unit
    // margin becomes 2 pixels.
    painter.scale(size / 24.0, size / 24.0);

    QPainterPath badge;
    badge.addRoundedRect(QRectF(1, 1, 22, 22), 6, 6);
    painter.fillPath(badge, QColor(0x12, 0x1b, 0x2e));

    QPainterPath bolt;
    bolt.moveTo(13.5, 3.5);
    bolt.lineTo(6.0, 13.5);
    bolt.lineTo(11.0, 13.5);
    bolt.lineTo(10.0, 20.5);
    bolt.lineTo(18.0, 10.0);
    bolt.lineTo(12.8, 10.0);
    bolt.closeSubpath();
    painter.fillPath(bolt, QColor(0x3d, 0xc8, 0xff));
    return pixmap;
}

}  // namespace

QIcon appIcon()
{
    QIcon icon;
    for (const int size : {16, 22, 24, 32, 48, 64, 128, 256})
        icon.addPixmap(boltPixmap(size));
    return icon;
}
