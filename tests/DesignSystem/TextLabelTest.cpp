/*
 * Checks how TextLabel elides text, how its factory names labels and how it measures itself. The
 * eliding tests share a fixture whose label holds a long text and is shown at a chosen width; a
 * resize or a new text must then bring the elided state and the tooltip up to date together. The
 * hint test sets each label beside a plain QLabel with the same text, font, wrap and margin and
 * expects equal sizes.
 */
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

    // The label has no parent and no layout to size it, so the test sets the width itself and
    // takes the height from the size hint.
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

    // With the elide mode left at its default, even the minimum width must hold the whole text.
    TextLabel whole(longName, OC::Font::body, OC::Palette::textPrimary);
    EXPECT_GE(whole.minimumSizeHint().width(), textWidth());
}

TEST_F(ElidingLabel, CutTextKeepsItsFullPlainFormAsTooltipAndAccessibleName)
{
    showAt(120);
    EXPECT_TRUE(label.isElided());
    EXPECT_EQ(label.text(), longName);
    // Qt tooltips render text that looks like markup as rich text, so the expected tooltip is the
    // converted form and not the raw name.
    EXPECT_EQ(label.toolTip(), PlainText::forToolTip(longName));
    EXPECT_EQ(label.accessibleName(), longName);
    // Asks the accessibility interface too, since assistive tools read the name there and not from
    // the widget's property.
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
    // The width is still 120, so the new text alone must clear the elision and the tooltip, with
    // no resize to trigger it.
    label.setText(QStringLiteral("iPhone"));
    EXPECT_FALSE(label.isElided());
    EXPECT_TRUE(label.toolTip().isEmpty());
    label.setText(longName + longName);
    EXPECT_EQ(label.toolTip(), PlainText::forToolTip(longName + longName));
}

TEST(NamedTextLabel, CarriesItsNameOrNoneInTheTokenFontAndColour)
{
    QWidget parent;
    // The parent owns the labels made here and deletes them when the test ends.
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

// Labels share what they measured; each must still get the hints of its own
// text and settings, as a plain label measures them afresh.
TEST(TextLabelHints, AreThoseOfAPlainLabelWhateverOtherLabelsMeasured)
{
    // The cases repeat two texts with another font, margin or wrap, so a measurement remembered by
    // text alone would give some of them the wrong hint.
    struct Case {
        const char* name;
        QString text;
        FontToken font;
        bool wrap;
        int margin;
    };
    const QString sentence = QStringLiteral("Conecta un cargador para ver aquí su carga en tiempo real y los puertos");
    const QList<Case> cases{
        {"short body", QStringLiteral("Cargador"), OC::Font::body, false, 0},
        {"same text as title", QStringLiteral("Cargador"), OC::Font::title, false, 0},
        {"same text with a margin", QStringLiteral("Cargador"), OC::Font::body, false, 6},
        {"wrapped sentence", sentence, OC::Font::body, true, 0},
        {"same sentence unwrapped", sentence, OC::Font::body, false, 0},
        {"same sentence smaller", sentence, OC::Font::caption, true, 0},
    };
    // Twice over: the second time every hint may come from what was remembered.
    for (int round = 0; round < 2; ++round) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (round ? ", again" : ""));
            TextLabel label(c.text, c.font, OC::Palette::textPrimary);
            label.setWordWrap(c.wrap);
            label.setMargin(c.margin);
            QLabel plain(c.text);
            // QLabel otherwise guesses the format from the text.
            plain.setTextFormat(Qt::PlainText);
            plain.setFont(c.font.font());
            plain.setWordWrap(c.wrap);
            plain.setMargin(c.margin);
            EXPECT_EQ(label.sizeHint(), plain.sizeHint());
            EXPECT_EQ(label.minimumSizeHint(), plain.minimumSizeHint());
            for (const int width : {60, 180, 400})
                EXPECT_EQ(label.heightForWidth(width), plain.heightForWidth(width)) << width;
            // Both labels have been measured by now; a hint kept from the old text would differ
            // from the plain label's.
            label.setText(c.text + QStringLiteral(" y más"));
            plain.setText(c.text + QStringLiteral(" y más"));
            EXPECT_EQ(label.sizeHint(), plain.sizeHint());
            EXPECT_EQ(label.heightForWidth(180), plain.heightForWidth(180));
        }
    }
}

}  // namespace
