/*
 * Pins the design tokens to exact values: colours in both schemes, gradients, chart series, fonts
 * and the motion curve. Colours and fonts are checked from tables with one row per token, so
 * changing a token on purpose means changing its row as well. The other tests cover the helpers
 * that turn tokens into Qt values, such as splitting a hex number into channels, resolving for the
 * active scheme and repeating the series colours. One test switches the shared ActiveScheme and
 * leaves it on light.
 */
#include "DesignSystem/DataSourceColor.h"
#include "DesignSystem/OC.h"

#include <gtest/gtest.h>

#include <QFontInfo>

namespace {

// The colours are written as 0xRRGGBB without opacity, which has its own fields from 0 to 1. The
// name becomes part of the test's name unchanged, so it must be unique and hold only letters,
// digits and underscores.
struct ColorCase {
    const char* name;
    AdaptiveColor token;
    quint32 light;
    double lightAlpha;
    quint32 dark;
    double darkAlpha;
};

// GoogleTest finds this overload through the argument's type and prints the name in place of the
// struct's raw bytes.
void PrintTo(const ColorCase& c, std::ostream* os) { *os << c.name; }

class PaletteTokens : public ::testing::TestWithParam<ColorCase> {};

TEST_P(PaletteTokens, ResolveToTheirPairInEachAppearance)
{
    const ColorCase& c = GetParam();
    EXPECT_EQ(c.token.resolve(ColorScheme::light), colorFromRgb(c.light, c.lightAlpha));
    EXPECT_EQ(c.token.resolve(ColorScheme::dark), colorFromRgb(c.dark, c.darkAlpha));
    // The checks above use colorFromRgb on the expected side and would miss a mistake inside it,
    // so the channels are also compared as numbers. rgb() sets the top byte to 255; the mask turns
    // 0xFF1F6BFF into 0x1F6BFF.
    EXPECT_EQ(c.token.resolve(ColorScheme::light).rgb() & 0xFFFFFF, c.light);
    EXPECT_EQ(c.token.resolve(ColorScheme::dark).rgb() & 0xFFFFFF, c.dark);
    // QColor keeps alpha in 16 bits, so 0.14 comes back as 9175 / 65535, slightly more than 0.14.
    // The tolerance is one such step.
    EXPECT_NEAR(c.token.resolve(ColorScheme::light).alphaF(), c.lightAlpha, 1.0 / 65535);
    EXPECT_NEAR(c.token.resolve(ColorScheme::dark).alphaF(), c.darkAlpha, 1.0 / 65535);
}

INSTANTIATE_TEST_SUITE_P(
    All, PaletteTokens,
    ::testing::Values(ColorCase{"electric", OC::Palette::electric, 0x1F6BFF, 1, 0x2F7BFF, 1},
                      ColorCase{"electricSoft", OC::Palette::electricSoft, 0x1F6BFF, 0.14, 0x2F7BFF, 0.14},
                      ColorCase{"navy", OC::Palette::navy, 0xFFFFFF, 1, 0x1A2338, 1},
                      ColorCase{"navyRaised", OC::Palette::navyRaised, 0xF2F5FB, 1, 0x222C45, 1},
                      ColorCase{"background", OC::Palette::background, 0xEEF2F9, 1, 0x111829, 1},
                      ColorCase{"sidebar", OC::Palette::sidebar, 0xE6EBF4, 1, 0x1A2032, 1},
                      ColorCase{"stroke", OC::Palette::stroke, 0x000000, 0.08, 0xFFFFFF, 0.09},
                      ColorCase{"green", OC::Palette::green, 0x16A34A, 1, 0x34D17A, 1},
                      ColorCase{"orange", OC::Palette::orange, 0xE67700, 1, 0xFF9F0A, 1},
                      ColorCase{"red", OC::Palette::red, 0xDC2626, 1, 0xFF453A, 1},
                      ColorCase{"gray", OC::Palette::gray, 0x6B7280, 1, 0x8E9AB4, 1},
                      ColorCase{"textPrimary", OC::Palette::textPrimary, 0x0F172A, 1, 0xF2F5FB, 1},
                      ColorCase{"textSecondary", OC::Palette::textSecondary, 0x5B6475, 1, 0x9AA6BF, 1},
                      ColorCase{"violet", OC::Palette::violet, 0x7C3AED, 1, 0xA78BFA, 1},
                      ColorCase{"cyan", OC::Palette::cyan, 0x0891B2, 1, 0x22D3EE, 1},
                      ColorCase{"pink", OC::Palette::pink, 0xDB2777, 1, 0xF472B6, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AdaptiveColor, SplitsTheHexValueIntoChannelsOver255)
{
    const QColor black = colorFromRgb(0x000000);
    EXPECT_EQ(black.redF(), 0.0f);
    EXPECT_EQ(black.greenF(), 0.0f);
    EXPECT_EQ(black.blueF(), 0.0f);
    const QColor white = colorFromRgb(0xFFFFFF);
    EXPECT_EQ(white.redF(), 1.0f);
    EXPECT_EQ(white.greenF(), 1.0f);
    EXPECT_EQ(white.blueF(), 1.0f);
    // 0x4D is 77, 0x9B is 155 and 0xFF is 255. Three different values reveal swapped channels,
    // which black and white cannot.
    const QColor mixed = colorFromRgb(0x4D9BFF);
    EXPECT_EQ(mixed.red(), 77);
    EXPECT_EQ(mixed.green(), 155);
    EXPECT_EQ(mixed.blue(), 255);
}

TEST(AdaptiveColor, ResolvesForTheActiveAppearanceAtEveryCall)
{
    // color() takes no scheme and must ask ActiveScheme each time; a colour remembered from the
    // first call would still be the dark one after the switch.
    ActiveScheme::instance().set(ColorScheme::dark);
    EXPECT_EQ(OC::Palette::navy.color(), colorFromRgb(0x1A2338));
    ActiveScheme::instance().set(ColorScheme::light);
    EXPECT_EQ(OC::Palette::navy.color(), colorFromRgb(0xFFFFFF));
}

TEST(PaletteTokens, ElectricSoftDiffersFromElectricOnlyInOpacity)
{
    // These members hold the colour without its opacity, so they are equal although one token is
    // at 0.14.
    EXPECT_EQ(OC::Palette::electricSoft.light, OC::Palette::electric.light);
    EXPECT_EQ(OC::Palette::electricSoft.dark, OC::Palette::electric.dark);
    EXPECT_EQ(OC::Palette::electricSoft, OC::Palette::electric.withAlpha(0.14));
}

TEST(GradientTokens, ChartFillRunsFromStrongBlueAtTheTopToAlmostClearAtTheBottom)
{
    // The rectangle lies away from the origin, so its position has to be taken into account. The
    // gradient runs down the middle, x = 10 + 100 / 2 = 60, from y = 20 to y = 20 + 50 = 70.
    const QRectF rect(10, 20, 100, 50);
    for (const auto scheme : {ColorScheme::light, ColorScheme::dark}) {
        const QLinearGradient g = OC::Palette::chartFill.resolve(rect, scheme);
        EXPECT_EQ(g.start(), QPointF(60, 20));
        EXPECT_EQ(g.finalStop(), QPointF(60, 70));
        ASSERT_EQ(g.stops().size(), 2);
        const quint32 blue = scheme == ColorScheme::dark ? 0x2F7BFF : 0x1F6BFF;
        // Both stops use the electric blue of the scheme, and only the opacity falls.
        EXPECT_EQ(g.stops()[0].second, colorFromRgb(blue, 0.45));
        EXPECT_EQ(g.stops()[1].second, colorFromRgb(blue, 0.02));
    }
}

TEST(GradientTokens, BrandGradientIsTheSameInBothAppearances)
{
    const QRectF rect(0, 0, 34, 34);
    const QLinearGradient light = OC::Palette::brandGradient.resolve(rect, ColorScheme::light);
    const QLinearGradient dark = OC::Palette::brandGradient.resolve(rect, ColorScheme::dark);
    EXPECT_EQ(light.stops(), dark.stops());
    EXPECT_EQ(light.start(), QPointF(0, 0));
    // The gradient runs diagonally, from the top left corner to the bottom right one.
    EXPECT_EQ(light.finalStop(), QPointF(34, 34));
    EXPECT_EQ(light.stops()[0].second, QColor(77, 155, 255));
    EXPECT_EQ(light.stops()[1].second, QColor(31, 91, 255));
}

TEST(PaletteTokens, SeriesListsSixColoursInChartOrder)
{
    const auto& s = OC::Palette::series;
    EXPECT_EQ(s[0], OC::Palette::electric);
    EXPECT_EQ(s[1], OC::Palette::green);
    // The outer parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(s[2], (AdaptiveColor{0x7C3AED, 0xA78BFA}));
    EXPECT_EQ(s[3], OC::Palette::orange);
    EXPECT_EQ(s[4], (AdaptiveColor{0x0891B2, 0x22D3EE}));
    EXPECT_EQ(s[5], (AdaptiveColor{0xDB2777, 0xF472B6}));
}

TEST(PaletteTokens, SeriesColourStartsOverPastTheSixth)
{
    // Fourteen indexes cover two full rounds and two more: 6 gives the first colour again and 13
    // the second.
    for (std::size_t index = 0; index < 14; ++index)
        EXPECT_EQ(OC::Palette::seriesColor(index), OC::Palette::series[index % 6]) << index;
}

TEST(DataSourceColor, MarksEachProvenance)
{
    EXPECT_EQ(color(DataSource::measured), OC::Palette::green);
    EXPECT_EQ(color(DataSource::calculated), OC::Palette::electric);
    EXPECT_EQ(color(DataSource::estimated), OC::Palette::orange);
    // The third series entry, the violet pair 0x7C3AED and 0xA78BFA.
    EXPECT_EQ(color(DataSource::manual), OC::Palette::series[2]);
    EXPECT_EQ(color(DataSource::unavailable), OC::Palette::gray);
}

// The size and weight are expected of the QFont, while tabular is compared with a flag on the
// token itself.
struct FontCase {
    const char* name;
    FontToken token;
    int pixelSize;
    QFont::Weight weight;
    bool tabular;
};

void PrintTo(const FontCase& c, std::ostream* os) { *os << c.name; }

class FontTokens : public ::testing::TestWithParam<FontCase> {};

TEST_P(FontTokens, AreTheUiFamilyAtAFixedPixelSizeAndRealWeight)
{
    const FontCase& c = GetParam();
    EXPECT_EQ(c.token.tabularDigits, c.tabular);
    const QFont font = c.token.font();
    EXPECT_EQ(font.pixelSize(), c.pixelSize);
    // QFont reports -1 here when its size was set in pixels, so the size does not follow the
    // screen's DPI.
    EXPECT_EQ(font.pointSize(), -1);
    EXPECT_EQ(font.weight(), c.weight);
    // QFontInfo tells which font was really matched, where QFont repeats what was asked for. Inter
    // must therefore be available to the application in each weight used, or a substitute shows up
    // here.
    const QFontInfo info(font);
    EXPECT_EQ(info.family(), QStringLiteral("Inter"));
    EXPECT_EQ(info.weight(), c.weight) << "the weight has a real face";
}

INSTANTIATE_TEST_SUITE_P(All, FontTokens,
                         ::testing::Values(FontCase{"largeTitle", OC::Font::largeTitle, 26, QFont::Bold, false},
                                           FontCase{"title", OC::Font::title, 20, QFont::DemiBold, false},
                                           FontCase{"headline", OC::Font::headline, 14, QFont::DemiBold, false},
                                           FontCase{"body", OC::Font::body, 13, QFont::Normal, false},
                                           FontCase{"caption", OC::Font::caption, 11, QFont::Normal, false},
                                           FontCase{"metric", OC::Font::metric, 28, QFont::DemiBold, true},
                                           FontCase{"metricSmall", OC::Font::metricSmall, 17, QFont::DemiBold, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FontWeights, MapToTheirQtWeights)
{
    EXPECT_EQ(qtWeight(FontWeight::regular), QFont::Normal);
    EXPECT_EQ(qtWeight(FontWeight::medium), QFont::Medium);
    EXPECT_EQ(qtWeight(FontWeight::semibold), QFont::DemiBold);
    EXPECT_EQ(qtWeight(FontWeight::bold), QFont::Bold);
    // Heavy maps to Qt's 800 weight and not to Black, which is 900.
    EXPECT_EQ(qtWeight(FontWeight::heavy), QFont::ExtraBold);
}

TEST(MotionToken, StandardIsAQuarterSecondEaseInOut)
{
    EXPECT_EQ(OC::Motion::standard.durationMs, 250);
    EXPECT_EQ(OC::Motion::standard.curve, QEasingCurve::InOutQuad);
}

}  // namespace
