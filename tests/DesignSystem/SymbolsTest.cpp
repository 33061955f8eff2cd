/*
 * Checks that symbol names lead to real glyphs in the icon font and that these are painted and
 * cached properly. A list of names is compared with the lookup table in both directions, and a
 * scan of the source tree finds names in string literals and looks each candidate up, so a
 * misspelt name fails here instead of leaving a blank icon. The painting tests turn pixmaps into
 * images and measure their alpha, either as summed coverage or as a count of touched pixels.
 */
#include "DesignSystem/Symbols.h"
#include "Domain/Models/DeviceCategory.h"

#include <gtest/gtest.h>

#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QRegularExpression>
#include <QSet>

namespace {

// Every symbol name the application's screens ask for.
const QStringList kNamesInUse{"applewatch",
                              "arrow.left.arrow.right",
                              "arrow.triangle.2.circlepath",
                              "battery.0percent",
                              "battery.25percent",
                              "battery.50percent",
                              "battery.75percent",
                              "battery.100percent",
                              "battery.100percent.bolt",
                              "bell",
                              "bell.badge",
                              "bell.slash",
                              "bolt",
                              "bolt.fill",
                              "bolt.horizontal",
                              "bolt.slash",
                              "cable.connector",
                              "cable.connector.horizontal",
                              "chart.bar.fill",
                              "chart.bar.xaxis",
                              "chart.pie",
                              "chart.xyaxis.line",
                              "checkmark.seal",
                              "checkmark.seal.fill",
                              "chevron.right",
                              "clock",
                              "clock.arrow.circlepath",
                              "clock.badge.exclamationmark",
                              "desktopcomputer",
                              "exclamationmark.circle",
                              "exclamationmark.triangle",
                              "exclamationmark.triangle.fill",
                              "function",
                              "gauge.with.dots.needle.33percent",
                              "gauge.with.dots.needle.67percent",
                              "gauge.with.dots.needle.100percent",
                              "gearshape",
                              "hand.point.up.left",
                              "house",
                              "info.circle",
                              "ipad",
                              "iphone",
                              "keyboard",
                              "laptopcomputer",
                              "leaf",
                              "lock.shield",
                              "macwindow",
                              "magicmouse",
                              "minus.circle",
                              "person.crop.circle",
                              "plus",
                              "plus.circle",
                              "power",
                              "powerplug",
                              "powerplug.portrait",
                              "questionmark.diamond",
                              "rectangle.and.hand.point.up.left",
                              "sidebar.left",
                              "square.and.arrow.up",
                              "thermometer.high",
                              "thermometer.medium",
                              "timer",
                              "waveform.path.ecg"};

// A font can be valid and still lack the character, and index 0 is the glyph a font shows for
// missing characters, so both are ruled out. The text is built from UCS-4 because a code point
// above U+FFFF takes two QChars but must still give a single glyph.
bool fontHasGlyph(char32_t codePoint)
{
    const QRawFont raw = QRawFont::fromFont(Symbols::font(24));
    if (!raw.isValid() || !raw.supportsCharacter(codePoint))
        return false;
    const auto indexes = raw.glyphIndexesForString(QString::fromUcs4(&codePoint, 1));
    return indexes.size() == 1 && indexes.first() != 0;
}

// Ink as the sum of coverage, so antialiased edges count by how much they cover.
double ink(const QImage& image)
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qAlpha(image.pixel(x, y)) / 255.0;
    return sum;
}

// Counts a pixel however faint it is, unlike ink(), so a result of 0 means that nothing at all was
// painted.
int inkedPixels(const QImage& image)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 0 ? 1 : 0;
    return count;
}

TEST(Symbols, TheIconFontIsFound)
{
    ASSERT_TRUE(Symbols::fontAvailable());
    // Qt silently substitutes another family when the wanted one is absent, so the resolved name
    // is checked and not just the request.
    EXPECT_EQ(QRawFont::fromFont(Symbols::font(24)).familyName(), QStringLiteral("Material Icons"));
}

TEST(Symbols, EveryNameInUseHasARealGlyph)
{
    for (const QString& name : kNamesInUse) {
        const auto glyph = Symbols::glyph(name);
        // Has to stop the test, since the next line dereferences the glyph.
        ASSERT_TRUE(glyph.has_value()) << name.toStdString();
        EXPECT_TRUE(fontHasGlyph(glyph->codePoint)) << name.toStdString();
    }
    const QStringList table = Symbols::names();
    // Compared as sets, so order and duplicates do not matter, but a name present on one side only
    // fails: a new symbol has to be added to both the table and the list above.
    EXPECT_EQ(QSet<QString>(kNamesInUse.begin(), kNamesInUse.end()), QSet<QString>(table.begin(), table.end()))
        << "the table holds exactly the names in use";
}

TEST(Symbols, UnknownNamesResolveToNothing)
{
    EXPECT_FALSE(Symbols::glyph(u"bolt.fil").has_value());
    EXPECT_FALSE(Symbols::glyph(u"").has_value());
    // An unknown name must still give a pixmap with a size. Without this check the next line would
    // also pass on a null image, which has no pixels to count.
    EXPECT_TRUE(Symbols::pixmap(QStringLiteral("no.such.symbol"), Qt::black, 16).toImage().isNull() == false);
    EXPECT_EQ(inkedPixels(Symbols::pixmap(QStringLiteral("no.such.symbol"), Qt::black, 16).toImage()), 0);
}

TEST(Symbols, EveryCategorySymbolResolves)
{
    // Walks the enum's own table, so a category added there without a resolvable symbol fails
    // here, with `raw` in the message.
    for (const auto& [category, raw] : EnumTable<DeviceCategory>::entries)
        EXPECT_TRUE(Symbols::glyph(symbol(category)).has_value()) << raw;
}

// Names written anywhere in the sources: dotted names that start like a
// symbol of the table, and plain words on lines that speak of a symbol.
TEST(Symbols, EveryNameTheSourcesUseResolves)
{
    QSet<QString> stems;
    // Keeps the part before the first dot: "bolt.fill" and "bolt.slash" both give "bolt".
    for (const QString& name : Symbols::names())
        stems.insert(name.section(QLatin1Char('.'), 0, 0));
    // Matches a whole quoted literal of lower-case letters and digits with optional dotted parts,
    // and captures it without the quotes. "chart.bar.fill" matches; a literal with a capital, a
    // space or an underscore does not.
    const QRegularExpression literal(QStringLiteral(R"re("([a-z][a-z0-9]*(?:\.[a-z0-9]+)*)")re"));
    QStringList unresolved;
    int checked = 0;
    QDirIterator files(QStringLiteral(OHM_SOURCE_DIR "/src"), {QStringLiteral("*.cpp"), QStringLiteral("*.h")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        // The lookup's own source is left out of the scan, so the names checked come from other
        // files.
        if (path.endsWith(QLatin1String("DesignSystem/Symbols.cpp")))
            continue;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
        for (const QString& line : lines) {
            // Object names ("symbol") are no symbol names.
            const bool speaksOfSymbol = line.contains(QLatin1String("ymbol"))
                                        && !line.contains(QLatin1String("ObjectName"))
                                        && !line.contains(QLatin1String("findChild"));
            for (auto it = literal.globalMatch(line); it.hasNext();) {
                const QString name = it.next().captured(1);
                const bool dotted = name.contains(QLatin1Char('.'));
                // A dotted name counts by its first part alone: "bolt.fil" is looked up because
                // "bolt" is a stem, while a file name such as "data.json" is passed over as long
                // as "data" is not one. A single word like "house" is too common for that, so it
                // counts only where the line mentions a symbol.
                const bool candidate = (dotted && stems.contains(name.section(QLatin1Char('.'), 0, 0)))
                                       || (!dotted && speaksOfSymbol);
                if (!candidate)
                    continue;
                ++checked;
                // Collects the failures instead of stopping, so one run lists them all with their
                // files.
                if (!Symbols::glyph(name))
                    unresolved << name + QStringLiteral(" in ") + path;
            }
        }
    }
    // Guards against a wrong source directory, where nothing would be scanned and the list of
    // failures would be empty.
    EXPECT_GT(checked, 0);
    EXPECT_TRUE(unresolved.isEmpty()) << unresolved.join(QLatin1Char('\n')).toStdString();
}

TEST(Symbols, PaintInTheGivenColourAndSize)
{
    const QColor red(220, 38, 38);
    const QImage image = Symbols::pixmap(QStringLiteral("bolt.fill"), red, 32).toImage();
    ASSERT_EQ(image.size(), QSize(32, 32));
    // Integer arithmetic makes the bound 102 of the 1024 pixels, enough to tell a real shape from
    // a few stray dots.
    EXPECT_GT(inkedPixels(image), 32 * 32 / 10);
    bool sawSolid = false;
    for (int y = 0; y < 32 && !sawSolid; ++y)
        for (int x = 0; x < 32 && !sawSolid; ++x)
            if (qAlpha(image.pixel(x, y)) == 255) {
                sawSolid = true;
                EXPECT_EQ(QColor(image.pixel(x, y)).rgb(), red.rgb());
            }
    EXPECT_TRUE(sawSolid);
    // The last argument scales the pixel size and not the symbol's nominal size: 32 at 2.0 gives
    // 64 by 64 pixels.
    EXPECT_EQ(Symbols::pixmap(QStringLiteral("bolt.fill"), red, 32, 2.0).toImage().size(), QSize(64, 64));
}

TEST(Symbols, PlainBoltIsAnOutlineOfTheFilledOne)
{
    const QImage filled = Symbols::pixmap(QStringLiteral("bolt.fill"), Qt::black, 48).toImage();
    const QImage outline = Symbols::pixmap(QStringLiteral("bolt"), Qt::black, 48).toImage();
    EXPECT_GT(ink(outline), 0);
    // Coverage is summed instead of counting pixels, since the soft edges of a thin outline would
    // otherwise weigh as much as solid ones. The limit of three quarters fails if both names draw
    // the same filled shape.
    EXPECT_LT(ink(outline), ink(filled) * 0.75);
}

TEST(Symbols, PicturesAreCachedByNameColourAndSize)
{
    const QPixmap first = Symbols::pixmap(QStringLiteral("house"), Qt::blue, 20);
    // Copies of a pixmap share its cache key and a newly painted one gets another, so an equal key
    // shows that the picture was reused. The lines below change one part of the request at a time.
    EXPECT_EQ(Symbols::pixmap(QStringLiteral("house"), Qt::blue, 20).cacheKey(), first.cacheKey());
    EXPECT_NE(Symbols::pixmap(QStringLiteral("house"), Qt::red, 20).cacheKey(), first.cacheKey());
    EXPECT_NE(Symbols::pixmap(QStringLiteral("house"), Qt::blue, 21).cacheKey(), first.cacheKey());
    EXPECT_NE(Symbols::pixmap(QStringLiteral("bell"), Qt::blue, 20).cacheKey(), first.cacheKey());
}

}  // namespace
