/*
 * Checks how Theme chooses between light and dark and what that choice changes. A table first
 * tests the decision alone, as a static function of setting, portal value and palette. Live Theme
 * objects then get their setting and portal value by direct calls, and the tests read the results
 * from application-wide state: the active scheme, the desktop's scheme, the palette, style and
 * font. Because that state is shared, each of these tests creates its own Theme, and signal spies
 * count the changes from the moment they are attached.
 */
#include "DesignSystem/Theme.h"
#include "DesignSystem/DesktopScheme.h"
#include "DesignSystem/OC.h"
#include "Support/CaseName.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QSignalSpy>
#include <QStyle>

namespace {

// One row of inputs with the scheme they must give. An empty portal means no value at all, which
// is a different input from 0, a value without a preference.
struct DecisionCase {
    AppearanceMode mode;
    std::optional<uint> portal;
    bool paletteDark;
    ColorScheme expected;
};

class ThemeDecision : public ::testing::TestWithParam<DecisionCase> {};

// GoogleTest needs parameter names that are unique and made of letters, digits and underscores.
// The first row gives "setting light portal 1 dark palette", which then goes through
// caseIdentifier.
std::string decisionName(const ::testing::TestParamInfo<DecisionCase>& info)
{
    const DecisionCase& c = info.param;
    const char* mode = c.mode == AppearanceMode::light ? "light" : c.mode == AppearanceMode::dark ? "dark" : "system";
    const std::string portal = c.portal ? "portal " + std::to_string(*c.portal) : std::string("no portal");
    return caseIdentifier(std::string("setting ") + mode + " " + portal
                          + (c.paletteDark ? " dark palette" : " light palette"));
}

// In the rows where the setting or the portal decides, the palette points the other way, so a
// wrong order of precedence changes the result. For example, "system" with portal 2 and a dark
// palette must still give light.
TEST_P(ThemeDecision, FollowsSettingThenPortalThenPalette)
{
    const DecisionCase& c = GetParam();
    EXPECT_EQ(Theme::decide(c.mode, c.portal, c.paletteDark), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Table, ThemeDecision,
                         ::testing::Values(
                             // Forced by the setting, whatever the desktop says.
                             DecisionCase{AppearanceMode::light, 1u, true, ColorScheme::light},
                             DecisionCase{AppearanceMode::light, std::nullopt, true, ColorScheme::light},
                             DecisionCase{AppearanceMode::dark, 2u, false, ColorScheme::dark},
                             DecisionCase{AppearanceMode::dark, std::nullopt, false, ColorScheme::dark},
                             // The portal's preference decides for "system".
                             DecisionCase{AppearanceMode::system, 1u, false, ColorScheme::dark},
                             DecisionCase{AppearanceMode::system, 2u, true, ColorScheme::light},
                             // No preference, no portal or an unknown value: the palette's lightness.
                             DecisionCase{AppearanceMode::system, 0u, true, ColorScheme::dark},
                             DecisionCase{AppearanceMode::system, 0u, false, ColorScheme::light},
                             DecisionCase{AppearanceMode::system, std::nullopt, true, ColorScheme::dark},
                             DecisionCase{AppearanceMode::system, std::nullopt, false, ColorScheme::light},
                             DecisionCase{AppearanceMode::system, 7u, true, ColorScheme::dark}),
                         decisionName);

TEST(Theme, TellsADarkPaletteByItsLighterText)
{
    // Feeds the detection with the palettes Theme builds itself, so a change to the text or
    // background tokens that confused it would show here.
    EXPECT_TRUE(Theme::isDark(Theme::palette(ColorScheme::dark)));
    EXPECT_FALSE(Theme::isDark(Theme::palette(ColorScheme::light)));
}

TEST(Theme, PaletteIsBuiltFromTheTokens)
{
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QPalette palette = Theme::palette(scheme);
        EXPECT_EQ(palette.color(QPalette::Window), OC::Palette::background.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::WindowText), OC::Palette::textPrimary.resolve(scheme));
        // Base takes the navy token, which despite its name is white in the light scheme.
        EXPECT_EQ(palette.color(QPalette::Base), OC::Palette::navy.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::Highlight), OC::Palette::electric.resolve(scheme));
        EXPECT_EQ(palette.color(QPalette::PlaceholderText), OC::Palette::textSecondary.resolve(scheme));
    }
}

TEST(Theme, ForcedAppearanceRepaintsTheApplicationAndFollowsTheSetting)
{
    Theme theme(AppearanceMode::dark, false);
    // No event loop has run yet, so the constructor itself must have applied the scheme.
    EXPECT_EQ(theme.scheme(), ColorScheme::dark);
    EXPECT_EQ(ActiveScheme::current(), ColorScheme::dark);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), OC::Palette::background.resolve(ColorScheme::dark));
    EXPECT_EQ(QApplication::style()->name().toLower(), QStringLiteral("fusion"));
    EXPECT_EQ(QApplication::font().pixelSize(), 13);

    // Attached after construction, so the first switch to dark is not counted.
    QSignalSpy changed(&theme, &Theme::schemeChanged);
    theme.setMode(AppearanceMode::light);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.first().first().value<ColorScheme>(), ColorScheme::light);
    EXPECT_EQ(ActiveScheme::current(), ColorScheme::light);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), OC::Palette::background.resolve(ColorScheme::light));

    theme.setMode(AppearanceMode::light);
    EXPECT_EQ(changed.count(), 1) << "no change, no repaint";
}

TEST(Theme, SystemAppearanceFollowsThePortalsChanges)
{
    Theme theme(AppearanceMode::system, false);
    QSignalSpy changed(&theme, &Theme::schemeChanged);
    theme.setPortalScheme(Theme::preferDark);
    EXPECT_EQ(theme.scheme(), ColorScheme::dark);
    theme.setPortalScheme(Theme::preferLight);
    EXPECT_EQ(theme.scheme(), ColorScheme::light);
    // One signal for dark and one for light. This relies on the theme starting out light; from a
    // dark start the first call would change nothing.
    EXPECT_EQ(changed.count(), 2);
    // A forced setting overrides the portal; going back to "system" obeys it again.
    theme.setPortalScheme(Theme::preferDark);
    theme.setMode(AppearanceMode::light);
    EXPECT_EQ(theme.scheme(), ColorScheme::light);
    // No portal value is sent again here: the theme must have kept the dark one it was given while
    // the setting decided, or at least before it did.
    theme.setMode(AppearanceMode::system);
    EXPECT_EQ(theme.scheme(), ColorScheme::dark);
}

TEST(Theme, KeepsTheDesktopsOwnSchemeWhileTheSettingForcesTheApplications)
{
    Theme theme(AppearanceMode::light, false);
    // DesktopScheme is one shared instance that outlives each Theme, so the spy is attached once
    // this Theme exists and counts only what follows.
    QSignalSpy desktopChanged(&DesktopScheme::instance(), &DesktopScheme::changed);
    theme.setPortalScheme(Theme::preferDark);
    EXPECT_EQ(ActiveScheme::current(), ColorScheme::light);
    EXPECT_EQ(DesktopScheme::current(), ColorScheme::dark);
    // Moves the application to dark while the portal value stays dark, so the desktop's scheme
    // must not signal.
    theme.setMode(AppearanceMode::dark);
    theme.setPortalScheme(Theme::preferLight);
    EXPECT_EQ(ActiveScheme::current(), ColorScheme::dark);
    EXPECT_EQ(DesktopScheme::current(), ColorScheme::light);
    // The two changes are light to dark and dark to light, both from portal values.
    EXPECT_EQ(desktopChanged.count(), 2) << "a change of setting alone leaves the desktop as it is";
    // Without a portal the platform palette tells; offscreen it is light.
    theme.setPortalScheme(Theme::preferDark);
    // The dark value set just before makes the fallback visible; coming from light, the result
    // would be light either way.
    theme.setPortalScheme(std::nullopt);
    EXPECT_EQ(DesktopScheme::current(), ColorScheme::light);
}

}  // namespace
