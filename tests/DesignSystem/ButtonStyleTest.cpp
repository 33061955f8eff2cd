/*
 * Draws styled buttons into images with grab() and checks their pixels against the design colours,
 * along with the font, size hints and defaults of the style. A test applies a role, gives the
 * button its preferred size and grabs it; face() then samples the fill, while shows() searches the
 * whole picture for a colour. The appearance has to be in place before the grab, since colours are
 * expected to be looked up at painting time.
 */
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/OC.h"
#include "Support/SchemeScope.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>
#include <ostream>

namespace {

// Compares channel by channel and ignores alpha. With the default of 6, a red of 100 matches 106
// but not 107, and one channel out of range is enough to fail.
bool near(const QColor& a, const QColor& b, int tolerance = 6)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance
           && std::abs(a.blue() - b.blue()) <= tolerance;
}

// A single matching pixel is enough, so thin text counts as shown if just one pixel reaches its
// full colour within the default tolerance.
bool shows(const QImage& image, const QColor& color)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixelColor(x, y), color))
                return true;
    return false;
}

// A point on the button's face left of its centred text.
QColor face(const QImage& image) { return image.pixelColor(4, image.height() / 2); }

struct RoleCase {
    const char* name;
    ButtonRole role;
    ColorScheme scheme;
};

void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }

class ButtonRoles : public ::testing::TestWithParam<RoleCase> {};

// Each role is drawn in its token colours, in the appearance in use when the
// button paints.
TEST_P(ButtonRoles, DrawTheirColoursInTheAppearanceInUse)
{
    const RoleCase& c = GetParam();
    // Set before the button paints, and the expected colours below are resolved for the same
    // scheme.
    const SchemeScope scheme(c.scheme);
    QPushButton button(QStringLiteral("Eliminar"));
    ButtonStyle::apply(button, c.role);
    EXPECT_EQ(ButtonStyle::role(button), c.role);
    // The button is not in a layout, so it is given its preferred size here; face() relies on
    // there being padding at the left of the text.
    button.resize(button.sizeHint());
    const QImage image = button.grab().toImage();
    const QColor background = button.palette().color(QPalette::Window);
    const QColor electric = OC::Palette::electric.resolve(c.scheme);
    const QColor red = OC::Palette::red.resolve(c.scheme);
    const QColor white = OC::Palette::white.resolve(c.scheme);

    switch (c.role) {
    case ButtonRole::prominent:
        // A tolerance of 2 asks for practically the same colour. The 30 used in the negative
        // checks below asks for a clearly different one, so a slightly altered blue fill would
        // still fail them.
        EXPECT_TRUE(near(face(image), electric, 2)) << face(image).name().toStdString();
        EXPECT_TRUE(shows(image, white));
        EXPECT_FALSE(shows(image, red));
        break;
    case ButtonRole::destructive:
        EXPECT_FALSE(near(face(image), electric, 30));
        // Red may appear anywhere in the picture, since only the face is barred from being the
        // accent blue.
        EXPECT_TRUE(shows(image, red));
        break;
    case ButtonRole::link:
        // No chrome at all: the edges show what lies behind.
        for (int x = 0; x < image.width(); ++x) {
            // Checks the whole top and bottom rows, then the middle of the left edge, so a border
            // or a filled shape would be noticed.
            EXPECT_TRUE(near(image.pixelColor(x, 0), background, 1)) << x;
            EXPECT_TRUE(near(image.pixelColor(x, image.height() - 1), background, 1)) << x;
        }
        EXPECT_TRUE(near(image.pixelColor(0, image.height() / 2), background, 1));
        EXPECT_TRUE(shows(image, electric));
        EXPECT_FALSE(shows(image, red));
        break;
    case ButtonRole::standard:
        EXPECT_FALSE(near(face(image), electric, 30));
        // The standard role has no colour of its own to look for, so the test only rules out the
        // colours of the other roles.
        EXPECT_FALSE(shows(image, red));
        EXPECT_FALSE(shows(image, electric));
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ButtonRoles,
                         ::testing::Values(RoleCase{"ProminentLight", ButtonRole::prominent, ColorScheme::light},
                                           RoleCase{"ProminentDark", ButtonRole::prominent, ColorScheme::dark},
                                           RoleCase{"DestructiveLight", ButtonRole::destructive, ColorScheme::light},
                                           RoleCase{"DestructiveDark", ButtonRole::destructive, ColorScheme::dark},
                                           RoleCase{"LinkLight", ButtonRole::link, ColorScheme::light},
                                           RoleCase{"LinkDark", ButtonRole::link, ColorScheme::dark},
                                           RoleCase{"StandardLight", ButtonRole::standard, ColorScheme::light}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonStyle, AButtonFollowsAChangeOfAppearanceWhenItRepaints)
{
    QPushButton button(QStringLiteral("Guardar"));
    ButtonStyle::apply(button, ButtonRole::prominent);
    button.resize(button.sizeHint());
    EXPECT_TRUE(near(face(button.grab().toImage()), OC::Palette::electric.resolve(ColorScheme::light), 2));
    // The style is not applied again after the change: the second grab alone has to pick up the
    // dark colour, so a colour stored by apply() would fail.
    const SchemeScope dark(ColorScheme::dark);
    EXPECT_TRUE(near(face(button.grab().toImage()), OC::Palette::electric.resolve(ColorScheme::dark), 2));
}

TEST(ButtonStyle, ADisabledMainActionLooksLikeAnyDisabledButton)
{
    QPushButton button(QStringLiteral("Guardar"));
    ButtonStyle::apply(button, ButtonRole::prominent);
    button.setEnabled(false);
    button.resize(button.sizeHint());
    const QImage image = button.grab().toImage();
    EXPECT_FALSE(near(face(image), OC::Palette::electric.color(), 30));
    // The text has to use the palette's disabled colour, and the face must be clearly away from
    // the accent.
    EXPECT_TRUE(shows(image, button.palette().color(QPalette::Disabled, QPalette::ButtonText)));
}

TEST(ButtonStyle, ADisabledDestructiveButtonIsGreyNotRed)
{
    QPushButton button(QStringLiteral("Vaciar"));
    ButtonStyle::apply(button, ButtonRole::destructive);
    button.setEnabled(false);
    button.resize(button.sizeHint());
    const QImage image = button.grab().toImage();
    // Searches the whole image, so red left in the text or in a border would fail as well as a red
    // fill.
    EXPECT_FALSE(shows(image, OC::Palette::red.color()));
    EXPECT_TRUE(shows(image, button.palette().color(QPalette::Disabled, QPalette::ButtonText)));
}

TEST(ButtonStyle, ASymbolTakesTheColourOfTheButtonText)
{
    // No text is set, so the symbol is the only thing drawn over the fill.
    QPushButton button;
    ButtonStyle::apply(button, ButtonRole::prominent);
    ButtonStyle::setSymbol(button, QStringLiteral("plus"), 16);
    button.resize(button.sizeHint());
    const QImage image = button.grab().toImage();
    EXPECT_TRUE(near(face(image), OC::Palette::electric.color(), 2));
    // The thin strokes of the symbol are blended with the fill: the lightest
    // of them turns the blue fill towards white, a dark symbol would not.
    int whitest = 0;
    // The square of 16 by 16 in the centre. For an image of 60 by 32 it starts at (22, 8) and ends
    // at (37, 23), both included.
    const QRect symbol(image.width() / 2 - 8, image.height() / 2 - 8, 16, 16);
    for (int y = symbol.top(); y <= symbol.bottom(); ++y)
        for (int x = symbol.left(); x <= symbol.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // The smallest channel measures whiteness: (150, 190, 250) counts as 150, while a
            // strong blue stays low because its red is low. The loop keeps the highest value
            // found.
            whitest = std::max(whitest, std::min({pixel.red(), pixel.green(), pixel.blue()}));
        }
    EXPECT_GT(whitest, 140);
}

TEST(ButtonStyle, ASmallButtonHasCaptionTextAndIsSmallerThanARegularOne)
{
    // Both buttons carry the same text and role, so any difference in their size hints comes from
    // the control size.
    QPushButton regular(QStringLiteral("Registrar"));
    ButtonStyle::apply(regular, ButtonRole::standard);
    QPushButton small(QStringLiteral("Registrar"));
    ButtonStyle::apply(small, ButtonRole::standard, ControlSize::small);
    EXPECT_EQ(ButtonStyle::size(small), ControlSize::small);
    EXPECT_EQ(ButtonStyle::size(regular), ControlSize::regular);
    EXPECT_EQ(small.font().pixelSize(), OC::Font::caption.pixelSize);
    EXPECT_LT(small.sizeHint().height(), regular.sizeHint().height());
    EXPECT_LT(small.sizeHint().width(), regular.sizeHint().width());
    // Still room around the text.
    EXPECT_GT(small.sizeHint().width(), small.fontMetrics().horizontalAdvance(small.text()) + 8);
    // The hint also has to leave height for a line of text, so a small button does not clip it.
    EXPECT_GT(small.sizeHint().height(), small.fontMetrics().height());
}

TEST(ButtonStyle, AnUnstyledButtonIsStandardAndRegular)
{
    // apply() is never called here, so role() and size() have to fall back to defaults for a
    // button they know nothing about.
    const QPushButton button(QStringLiteral("Editar"));
    EXPECT_EQ(ButtonStyle::role(button), ButtonRole::standard);
    EXPECT_EQ(ButtonStyle::size(button), ControlSize::regular);
}

}  // namespace
