/*
 * Checks that TabularText gives digits cells of one width while other characters keep the font's
 * own advance. The first two tests compare the width it reports with plain font metrics. The last
 * one paints on a transparent image and looks for the rightmost ink, to show that drawing and
 * measuring agree.
 */
#include "DesignSystem/TabularText.h"
#include "DesignSystem/OC.h"

#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {

TEST(TabularText, EveryDigitTakesTheSameAdvance)
{
    for (const FontToken token : {OC::Font::metric, OC::Font::metricSmall}) {
        const QFont font = token.font();
        const qreal reference = TabularText::width(QStringLiteral("0"), font);
        EXPECT_GT(reference, 0);
        for (char c = '1'; c <= '9'; ++c)
            EXPECT_DOUBLE_EQ(TabularText::width(QString(QLatin1Char(c)), font), reference) << c;
        // The family's own digits are not of one width: the cells are what evens them.
        const QFontMetricsF plain(font);
        EXPECT_NE(plain.horizontalAdvance(QLatin1Char('1')), plain.horizontalAdvance(QLatin1Char('0')));
    }
}

TEST(TabularText, ANumberKeepsItsWidthWhenItsDigitsChange)
{
    const QFont font = OC::Font::metricSmall.font();
    const QStringList numbers{QStringLiteral("11,1 W"), QStringLiteral("88,8 W"), QStringLiteral("70,4 W")};
    for (const QString& number : numbers)
        EXPECT_DOUBLE_EQ(TabularText::width(number, font), TabularText::width(numbers.first(), font))
            << number.toStdString();
    // Only digits get cells, so a run without any must measure just as the font measures it.
    const QFontMetricsF plain(font);
    EXPECT_DOUBLE_EQ(TabularText::width(QStringLiteral(" W"), font), plain.horizontalAdvance(QStringLiteral(" W")));
}

TEST(TabularText, DrawsInsideTheWidthItReports)
{
    const QFont font = OC::Font::metric.font();
    const QString text = QStringLiteral("1111");
    const qreal width = TabularText::width(text, font);
    QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter painter(&image);
        painter.setPen(Qt::black);
        TabularText::draw(painter, QPointF(10, 40), text, font);
    }
    int rightmost = -1;
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            if (qAlpha(image.pixel(x, y)) > 0)
                rightmost = std::max(rightmost, x);
    ASSERT_GE(rightmost, 0);
    // The last '1' is centred in its cell, so ink ends well inside the width.
    EXPECT_LT(rightmost, 10 + width);
    // Ink has to reach the fourth cell: the text starts at x = 10, so that cell begins at 10 +
    // width minus one digit advance.
    EXPECT_GT(rightmost, 10 + width - TabularText::digitAdvance(font));
}

}  // namespace
