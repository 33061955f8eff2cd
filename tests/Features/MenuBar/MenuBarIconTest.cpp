/*
 * Renders the tray and menu icons to pixels and compares their dominant colour with the one
 * expected for a light or dark scheme. The tray glyph has to follow the desktop, while the icons
 * of its menu follow the application. A Theme feeds both schemes, which live in process-wide
 * singletons that the fixture resets after each test. Where a Theme takes part, it is set up
 * before the MenuBarExtra, so the first icon is already painted under the scheme being tested.
 */
#include "Features/MenuBar/MenuBarIcon.h"

#include "BuildConfig.h"
#include "DesignSystem/DesktopScheme.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/Theme.h"
#include "Features/MenuBar/MenuBarExtra.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"
#include "Support/TestFiles.h"

#include <QAction>
#include <QFile>
#include <QHash>
#include <QImage>
#include <QSystemTrayIcon>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using namespace ViewTest;

namespace {

// The colour of an icon's most opaque pixels (the most common one among
// them); none for an empty icon. Thin glyphs may have no fully opaque pixel.
std::optional<QColor> inkOf(const QIcon& icon)
{
    // ARGB32 is not premultiplied, so a translucent pixel keeps the colour it was painted with and
    // can be compared with an opaque one.
    const QImage image = icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
    int opaque = 0;
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            // A higher alpha restarts the count. With alphas 120, 200, 200 the pixel at 120 is
            // dropped and the two at 200 remain.
            if (qAlpha(pixel) > opaque) {
                opaque = qAlpha(pixel);
                counts.clear();
            }
            // Fully transparent pixels are never counted, so a blank image and a null icon both
            // leave the table empty.
            if (qAlpha(pixel) == opaque && opaque > 0)
                ++counts[pixel];
        }
    }
    if (counts.isEmpty())
        return std::nullopt;
    QRgb most = counts.constBegin().key();
    // QHash has no fixed order, so when two colours tie, either may win.
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it) {
        if (it.value() > counts.value(most))
            most = it.key();
    }
    return QColor::fromRgb(qRgb(qRed(most), qGreen(most), qBlue(most)));
}

// Equal but for the rounding of translucent pixels.
::testing::AssertionResult sameColour(const std::optional<QColor>& ink, const QColor& expected)
{
    if (!ink)
        return ::testing::AssertionFailure() << "the icon paints nothing";
    // Each channel may be off by 3: for an expected 30, a painted 33 passes and 34 fails.
    const bool near = std::abs(ink->red() - expected.red()) <= 3 && std::abs(ink->green() - expected.green()) <= 3
                      && std::abs(ink->blue() - expected.blue()) <= 3;
    if (near)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "painted " << ink->name().toStdString() << ", expected "
                                         << expected.name().toStdString();
}

// Relative luminance as in WCAG: channels are made linear, then weighted. Black gives 0 and white
// gives 1.
double luminance(const QColor& color)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    return 0.2126 * channel(color.redF()) + 0.7152 * channel(color.greenF()) + 0.0722 * channel(color.blueF());
}

// The order of the arguments does not matter, since the lighter colour always goes on top. White
// against black gives 1.05 / 0.05 = 21.
double contrast(const QColor& a, const QColor& b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Sets the application's appearance and the desktop's preference the way
// the running application does, and leaves both light afterwards.
class TrayIconTest : public ::testing::Test {
protected:
    TrayIconTest() { OC::Motion::setAnimationsEnabled(false); }
    // Runs after the test body's own Theme and MenuBarExtra are gone but before env is destroyed.
    // Without it, a dark scheme would leak into the next test through the singletons.
    ~TrayIconTest() override
    {
        ActiveScheme::instance().set(ColorScheme::light);
        DesktopScheme::instance().set(ColorScheme::light);
    }

    // Puts this computer on charge at 61.2 W and lets the environment take the reading in. A
    // failed assertion leaves only this helper; the calling test goes on.
    void charge()
    {
        auto mac = reading(QStringLiteral("mac.battery"), DeviceKey::macInternal, QStringLiteral("Portátil"), 61.2, 50);
        mac.chargingState = ChargingState::charging;
        env.mac->setReadings({mac});
        ASSERT_TRUE(env.tick());
    }

    // Declared before env, so the environment is built, and later destroyed, while the Spanish
    // locale is in force.
    LocaleScope spanish;
    TestEnvironment env;
};

// One pairing of application mode and portal answer. In the table 1 stands for dark, 2 for light
// and 0 for no preference, while an empty value means that the portal gave no answer at all.
struct DesktopCase {
    std::string name;
    AppearanceMode app;
    std::optional<uint> portal;  // the desktop's color-scheme preference
    ColorScheme desktop;         // what the desktop is drawn in

    // Lets GoogleTest print the case's name in failures instead of its raw bytes.
    friend void PrintTo(const DesktopCase& c, std::ostream* out) { *out << c.name; }
};

class TrayIconColour : public TrayIconTest, public ::testing::WithParamInterface<DesktopCase> {};

TEST_P(TrayIconColour, FollowsTheDesktopWhateverTheApplicationsAppearance)
{
    const DesktopCase& c = GetParam();
    Theme theme(c.app, false);
    theme.setPortalScheme(c.portal);
    MenuBarExtra extra(env);
    charge();

    // Checked ahead of the pixels, so a failure tells a misread preference from a wrongly painted
    // icon. DarkDesktopLightApp, for example, needs a dark scheme here although the application is
    // light.
    EXPECT_EQ(DesktopScheme::current(), c.desktop);
    EXPECT_TRUE(sameColour(inkOf(extra.trayIcon().icon()), MenuBarIcon::glyphColor(c.desktop)));
}

// Without a portal answer the platform palette decides; offscreen it is light.
INSTANTIATE_TEST_SUITE_P(
    Table, TrayIconColour,
    ::testing::Values(DesktopCase{"DarkDesktopLightApp", AppearanceMode::light, 1u, ColorScheme::dark},
                      DesktopCase{"DarkDesktopDarkApp", AppearanceMode::dark, 1u, ColorScheme::dark},
                      DesktopCase{"DarkDesktopSystemApp", AppearanceMode::system, 1u, ColorScheme::dark},
                      DesktopCase{"LightDesktopLightApp", AppearanceMode::light, 2u, ColorScheme::light},
                      DesktopCase{"LightDesktopDarkApp", AppearanceMode::dark, 2u, ColorScheme::light},
                      DesktopCase{"LightDesktopSystemApp", AppearanceMode::system, 2u, ColorScheme::light},
                      DesktopCase{"NoPreferenceDarkApp", AppearanceMode::dark, 0u, ColorScheme::light},
                      DesktopCase{"NoPortalDarkApp", AppearanceMode::dark, std::nullopt, ColorScheme::light},
                      DesktopCase{"NoPortalLightApp", AppearanceMode::light, std::nullopt, ColorScheme::light}),
    CaseName{});

TEST(MenuBarIcon, GlyphStandsOutOnTheDesktopsPanels)
{
    // Typical panel colours of light and dark desktops.
    const struct {
        ColorScheme desktop;
        QColor panel;
    } cases[] = {
        {ColorScheme::light, QColor(0xFF, 0xFF, 0xFF)},
        {ColorScheme::light, QColor(0xEB, 0xEB, 0xEB)},
        {ColorScheme::dark, QColor(0x00, 0x00, 0x00)},
        {ColorScheme::dark, QColor(0x30, 0x30, 0x30)},
    };
    // A ratio of 7 bounds the glyph's luminance. Against 0xEB grey (about 0.83) the light
    // desktop's glyph may reach at most about 0.076; against 0x30 grey (about 0.03) the dark
    // desktop's glyph needs at least about 0.51.
    for (const auto& c : cases)
        EXPECT_GE(contrast(MenuBarIcon::glyphColor(c.desktop), c.panel), 7.0) << c.panel.name().toStdString();
}

TEST_F(TrayIconTest, RepaintsWhenTheDesktopChangesAndNotWhenTheApplicationDoes)
{
    Theme theme(AppearanceMode::light, false);
    theme.setPortalScheme(Theme::preferLight);
    MenuBarExtra extra(env);
    charge();
    const QColor lightInk = MenuBarIcon::glyphColor(ColorScheme::light);
    const QColor darkInk = MenuBarIcon::glyphColor(ColorScheme::dark);
    EXPECT_TRUE(sameColour(inkOf(extra.trayIcon().icon()), lightInk));

    // No new reading arrives between the change and the check, so the scheme change alone has to
    // repaint the existing icon.
    theme.setPortalScheme(Theme::preferDark);
    EXPECT_TRUE(sameColour(inkOf(extra.trayIcon().icon()), darkInk));
    // Ends with a light application on a dark desktop, where an icon that followed the application
    // would show the light ink.
    theme.setMode(AppearanceMode::dark);
    theme.setMode(AppearanceMode::light);
    EXPECT_TRUE(sameColour(inkOf(extra.trayIcon().icon()), darkInk));
}

TEST_F(TrayIconTest, MenuIconsFollowTheApplicationsAppearance)
{
    Theme theme(AppearanceMode::light, false);
    MenuBarExtra extra(env);
    const auto inkOfMenu = [&](const QColor& expected) {
        EXPECT_TRUE(sameColour(inkOf(extra.openAction().icon()), expected));
        EXPECT_TRUE(sameColour(inkOf(extra.quitAction().icon()), expected));
    };
    inkOfMenu(OC::Palette::textPrimary.resolve(ColorScheme::light));
    theme.setMode(AppearanceMode::dark);
    inkOfMenu(OC::Palette::textPrimary.resolve(ColorScheme::dark));
    // Switching back shows that the icons are recoloured on each change, not just on the first.
    theme.setMode(AppearanceMode::light);
    inkOfMenu(OC::Palette::textPrimary.resolve(ColorScheme::light));
}

// An icon theme in a temporary folder holding the installed symbolic icons.
class InstalledSymbolicIcons {
public:
    // The search paths and theme name are process-wide, so both are saved before the body replaces
    // them.
    InstalledSymbolicIcons() : m_paths(QIcon::themeSearchPaths()), m_theme(QIcon::themeName())
    {
        const QString apps = m_dir.path() + QStringLiteral("/hicolor/symbolic/apps/");
        // Qt recognises a folder as an icon theme by its index.theme. The scalable range of 8 to
        // 512 covers the 32 pixels that inkOf asks for.
        writeFile(m_dir.path() + QStringLiteral("/hicolor/index.theme"),
                  "[Icon Theme]\nName=Hicolor\nDirectories=symbolic/apps\n\n"
                  "[symbolic/apps]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n");
        for (const char* suffix : {"-symbolic.svg", "-outline-symbolic.svg"}) {
            const QString name = QStringLiteral("org.ohmcrest.Ohmcrest") + QLatin1String(suffix);
            writeFile(apps + name, contents(QStringLiteral(OHM_SOURCE_DIR "/data/icons/") + name));
        }
        QIcon::setThemeSearchPaths({m_dir.path()});
        QIcon::setThemeName(QStringLiteral("hicolor"));
    }
    ~InstalledSymbolicIcons()
    {
        // Runs before m_dir is destroyed, so Qt no longer points at the folder when it is deleted.
        QIcon::setThemeSearchPaths(m_paths);
        QIcon::setThemeName(m_theme);
    }

private:
    QTemporaryDir m_dir;
    QStringList m_paths;
    QString m_theme;
};

TEST_F(TrayIconTest, CarriesTheThemesSymbolicIconNameWhenTheThemeHasIt)
{
    const QString identifier = QString::fromLatin1(BuildConfig::bundleIdentifier);
    ASSERT_EQ(identifier, QStringLiteral("org.ohmcrest.Ohmcrest")) << "the installed icons are named after it";
    DesktopScheme::instance().set(ColorScheme::dark);
    {
        // The block bounds the temporary theme's life. It is declared before the MenuBarExtra, so
        // the icon's owner goes first and the previous theme is back before the second half
        // starts.
        InstalledSymbolicIcons theme;
        MenuBarExtra extra(env);
        EXPECT_EQ(extra.trayIcon().icon().name(), identifier + QStringLiteral("-outline-symbolic"));
        // Charging switches the name from the outline variant to the filled one on the same tray
        // icon.
        charge();
        EXPECT_EQ(extra.trayIcon().icon().name(), identifier + QStringLiteral("-symbolic"));
        // Hosts that show pixels still get the bolt in the desktop's colour.
        EXPECT_TRUE(sameColour(inkOf(extra.trayIcon().icon()), MenuBarIcon::glyphColor(ColorScheme::dark)));
        // The name leads a host to a picture it can load.
        EXPECT_TRUE(inkOf(QIcon::fromTheme(extra.trayIcon().icon().name())).has_value());
    }
    // A theme without them leaves the icon unnamed: every host gets pixels.
    MenuBarExtra extra(env);
    EXPECT_TRUE(extra.trayIcon().icon().name().isEmpty());
    EXPECT_FALSE(extra.trayIcon().icon().isNull());
}

}  // namespace
