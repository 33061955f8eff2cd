/*
 * Builds legends from lists of names and checks the geometry of the entry widgets inside them.
 * Each legend is resized to the height it reports for a width and then shown, because the entries'
 * positions are read from the laid out widget. The entries and their name labels are found by
 * object name, so renaming those objects breaks these tests.
 */
#include "Features/Common/ChartLegend.h"

#include "DesignSystem/OC.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The modulo starts the palette again once its colours run out, so a list of names may be longer
// than the palette.
QList<ChartLegend::Entry> entries(const QStringList& names)
{
    QList<ChartLegend::Entry> result;
    for (qsizetype i = 0; i < names.size(); ++i)
        result.append({names[i], OC::Palette::series.at(std::size_t(i) % OC::Palette::series.size())});
    return result;
}

// The names differ in length so that rows break at uneven places, and one holds markup that must
// appear as typed.
const QStringList tenNames{"iPad",    "<b>Mesa</b> & co", "Kindle", "Apple Watch de Ana", "AirPods Pro",
                           "Lámpara", "Teclado",          "Ratón",  "MacBook Air",        "iPhone 15"};

}  // namespace

TEST(ChartLegend, WrapsItsEntriesIntoRowsThatFitItsWidth)
{
    ChartLegend legend(entries(tenNames));
    EXPECT_EQ(legend.names(), tenNames);
    EXPECT_TRUE(legend.hasHeightForWidth());
    // At its preferred width the legend's height serves as the height of one row; 300 pixels must
    // then need more than twice that.
    const int oneRow = legend.heightForWidth(legend.sizeHint().width());
    EXPECT_GT(legend.heightForWidth(300), 2 * oneRow);

    legend.resize(300, legend.heightForWidth(300));
    legend.show();
    const auto items = legend.findChildren<QWidget*>(QStringLiteral("legendEntry"));
    ASSERT_EQ(items.size(), tenNames.size());
    for (const QWidget* item : items) {
        const auto* name = item->findChild<QLabel*>(QStringLiteral("legendName"));
        ASSERT_NE(name, nullptr);
        EXPECT_TRUE(legend.rect().contains(item->geometry())) << name->text().toStdString();
        EXPECT_GE(item->width(), item->sizeHint().width()) << name->text().toStdString();
        EXPECT_EQ(name->textFormat(), Qt::PlainText);
    }
    // Entries never overlap.
    for (qsizetype i = 0; i < items.size(); ++i)
        for (qsizetype j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(items[i]->geometry().intersects(items[j]->geometry())) << i << " and " << j;
}

TEST(ChartLegend, ANameWiderThanTheLegendKeepsToItsWidth)
{
    // The first name, 200 characters long, cannot fit in 120 pixels, so its entry has to be
    // narrower than its text asks for.
    ChartLegend legend(entries({QString(200, QLatin1Char('x')), QStringLiteral("iPad")}));
    legend.resize(120, legend.heightForWidth(120));
    legend.show();
    for (const QWidget* item : legend.findChildren<QWidget*>(QStringLiteral("legendEntry")))
        EXPECT_TRUE(legend.rect().contains(item->geometry()));
}
