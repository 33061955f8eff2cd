#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/PlainText.h"

#include <gtest/gtest.h>

#include <QAccessible>

namespace {

// Outside text that looks like markup, as a name typed by anyone could.
const QString longName = QStringLiteral("<b>Portátil</b> de trabajo & de la oficina con un nombre larguísimo");

class ElidingLabel : public ::testing::Test {
protected:
    ElidingLabel() : label(longName, OC::Font::body, OC::Palette::textPrimary) { label.setElideMode(Qt::ElideRight); }

    void showAt(int width)
    {
        label.resize(width, label.sizeHint().height());
        label.show();
    }

    int textWidth() const { return label.fontMetrics().horizontalAdvance(longName); }

    TextLabel label;
};

TEST_F(ElidingLabel, AsksOnlyForTheEllipsisAtLeastButForTheWholeTextAtBest)
{
    EXPECT_LT(label.minimumSizeHint().width(), label.fontMetrics().horizontalAdvance(QStringLiteral("<b>Po")));
    EXPECT_GE(label.sizeHint().width(), textWidth());

    TextLabel whole(longName, OC::Font::body, OC::Palette::textPrimary);
    EXPECT_GE(whole.minimumSizeHint().width(), textWidth());
}

TEST_F(ElidingLabel, CutTextKeepsItsFullPlainFormAsTooltipAndAccessibleName)
{
    showAt(120);
    EXPECT_TRUE(label.isElided());
    EXPECT_EQ(label.text(), longName);
    EXPECT_EQ(label.toolTip(), PlainText::forToolTip(longName));
    EXPECT_EQ(label.accessibleName(), longName);
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(&label);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), longName);

    // Wide enough again, the text is whole and needs no tooltip.
    label.resize(textWidth() + 20, label.height());
    EXPECT_FALSE(label.isElided());
    EXPECT_TRUE(label.toolTip().isEmpty());
}

TEST_F(ElidingLabel, ANewTextBringsTheTooltipUpToDate)
{
    showAt(120);
    label.setText(QStringLiteral("iPhone"));
    EXPECT_FALSE(label.isElided());
    EXPECT_TRUE(label.toolTip().isEmpty());
    label.setText(longName + longName);
    EXPECT_EQ(label.toolTip(), PlainText::forToolTip(longName + longName));
}

TEST(NamedTextLabel, CarriesItsNameOrNoneInTheTokenFontAndColour)
{
    QWidget parent;
    const TextLabel* named = TextLabel::named(QStringLiteral("Disponible"), OC::Font::headline,
                                              OC::Palette::textSecondary, "heroAvailable", &parent);
    EXPECT_EQ(named->parent(), &parent);
    EXPECT_EQ(named->objectName(), QStringLiteral("heroAvailable"));
    EXPECT_EQ(named->text(), QStringLiteral("Disponible"));
    EXPECT_EQ(named->font(), OC::Font::headline.font());
    EXPECT_EQ(named->textColor(), OC::Palette::textSecondary);

    EXPECT_TRUE(TextLabel::named(QString(), OC::Font::body, OC::Palette::textPrimary, nullptr, &parent)
                    ->objectName()
                    .isEmpty());
}

}  // namespace
