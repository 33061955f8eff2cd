/*
 * Draws the icon the application builds at run time and the installed SVG at the same sizes, and
 * compares them pixel by pixel with a small tolerance.
 */
#include "App/AppIcon.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdlib>

namespace {

QImage rendered(const QString& svgFile, int size)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so whatever the SVG leaves unpainted would
    // otherwise compare as noise.
    image.fill(Qt::transparent);
    QSvgRenderer renderer(svgFile);
    EXPECT_TRUE(renderer.isValid()) << svgFile.toStdString();
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

// The share of pixels whose colour or opacity differs by more than
// antialiasing explains.
double differingShare(const QImage& a, const QImage& b)
{
    int differing = 0;
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y);
            const QRgb q = b.pixel(x, y);
            const int delta = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                        std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
            // The channel that differs most decides: 48 still counts as equal, 49 in alpha alone
            // does not.
            if (delta > 48)
                ++differing;
        }
    }
    return double(differing) / (a.width() * a.height());
}

TEST(AppIcon, TheInstalledIconIsTheMarkTheWindowsShow)
{
    const QString installed = QStringLiteral(OHM_SOURCE_DIR "/data/icons/org.ohmcrest.Ohmcrest.svg");
    for (const int size : {32, 128}) {
        const QImage drawn = appIcon().pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_EQ(drawn.size(), QSize(size, size));
        // At 32 px up to 10 of 1024 pixels may differ, at 128 px up to 163 of 16384.
        EXPECT_LT(differingShare(drawn, rendered(installed, size)), 0.01) << size << " px";
    }
}

}  // namespace
