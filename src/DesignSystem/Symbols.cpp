/*
 * Draws named symbols as glyphs of an icon font. A name is looked up in a constant table, its code
 * point is painted centred in a rectangle, and pixmaps of the result are cached by name, colour,
 * size and pixel ratio. The font family is found once, on first use, and shared by all later
 * calls. An unknown name or a missing font draws nothing, so the pixmap stays transparent and no
 * error is raised.
 */
#include "DesignSystem/Symbols.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <mutex>
#include <utility>

namespace {

// Ties a symbol name to its glyph. Names may share a glyph, as the three gauges do with 0xe9e4,
// but a repeated name would be useless, because the lookup stops at the first match.
struct Entry {
    const char* name;
    // A second value of true selects the outline branch in paint(): "bolt" and "bolt.fill" share
    // 0xea0b and differ only in that.
    SymbolGlyph glyph;
};

// Names the application uses, each mapped to the nearest Material Icons glyph.
constexpr std::array kTable{
    Entry{"applewatch", {0xe334}},                         // watch
    Entry{"arrow.left.arrow.right", {0xe8d4}},             // swap_horiz
    Entry{"arrow.triangle.2.circlepath", {0xe627}},        // sync
    Entry{"battery.0percent", {0xebdc}},                   // battery_0_bar
    Entry{"battery.25percent", {0xebe0}},                  // battery_2_bar
    Entry{"battery.50percent", {0xebe2}},                  // battery_4_bar
    Entry{"battery.75percent", {0xebd2}},                  // battery_6_bar
    Entry{"battery.100percent", {0xe1a4}},                 // battery_full
    Entry{"battery.100percent.bolt", {0xe1a3}},            // battery_charging_full
    Entry{"bell", {0xe7f4}},                               // notifications
    Entry{"bell.badge", {0xe7f7}},                         // notifications_active
    Entry{"bell.slash", {0xe7f6}},                         // notifications_off
    Entry{"bolt", {0xea0b, true}},                         // bolt, outline only
    Entry{"bolt.fill", {0xea0b}},                          // bolt
    Entry{"bolt.horizontal", {0xe336}},                    // power_input
    Entry{"bolt.slash", {0xe3e6}},                         // flash_off
    Entry{"cable.connector", {0xe1e0}},                    // usb
    Entry{"cable.connector.horizontal", {0xefe6}},         // cable
    Entry{"chart.bar.fill", {0xf20c}},                     // leaderboard
    Entry{"chart.bar.xaxis", {0xe26b}},                    // bar_chart
    Entry{"chart.pie", {0xe6c4}},                          // pie_chart
    Entry{"chart.xyaxis.line", {0xe6e1}},                  // show_chart
    Entry{"checkmark.seal", {0xe2e6}},                     // task_alt
    Entry{"checkmark.seal.fill", {0xef76}},                // verified
    Entry{"chevron.right", {0xe5cc}},                      // chevron_right
    Entry{"clock", {0xe8b5}},                              // schedule
    Entry{"clock.arrow.circlepath", {0xe889}},             // history
    Entry{"clock.badge.exclamationmark", {0xe51d}},        // running_with_errors
    Entry{"desktopcomputer", {0xe30c}},                    // desktop_windows
    Entry{"exclamationmark.circle", {0xe001}},             // error_outline
    Entry{"exclamationmark.triangle", {0xf083}},           // warning_amber
    Entry{"exclamationmark.triangle.fill", {0xe002}},      // warning
    Entry{"function", {0xe24a}},                           // functions
    Entry{"gauge.with.dots.needle.33percent", {0xe9e4}},   // speed
    Entry{"gauge.with.dots.needle.67percent", {0xe9e4}},   // speed
    Entry{"gauge.with.dots.needle.100percent", {0xe9e4}},  // speed
    Entry{"gearshape", {0xe8b8}},                          // settings
    Entry{"hand.point.up.left", {0xe913}},                 // touch_app
    Entry{"house", {0xe88a}},                              // home
    Entry{"info.circle", {0xe88f}},                        // info_outline
    Entry{"ipad", {0xe331}},                               // tablet_mac
    Entry{"iphone", {0xe325}},                             // phone_iphone
    Entry{"keyboard", {0xe312}},                           // keyboard
    Entry{"laptopcomputer", {0xe320}},                     // laptop_mac
    Entry{"leaf", {0xea35}},                               // eco
    Entry{"lock.shield", {0xe32a}},                        // security
    Entry{"macwindow", {0xe069}},                          // web_asset
    Entry{"magicmouse", {0xe323}},                         // mouse
    Entry{"minus.circle", {0xe15d}},                       // remove_circle_outline
    Entry{"person.crop.circle", {0xe853}},                 // account_circle
    Entry{"plus", {0xe145}},                               // add
    Entry{"plus.circle", {0xe148}},                        // add_circle_outline
    Entry{"power", {0xe8ac}},                              // power_settings_new
    Entry{"powerplug", {0xf102}},                          // electrical_services
    Entry{"powerplug.portrait", {0xe63c}},                 // power
    Entry{"questionmark.diamond", {0xe8fd}},               // help_outline
    Entry{"rectangle.and.hand.point.up.left", {0xe9ec}},   // swipe
    Entry{"sidebar.left", {0xf114}},                       // view_sidebar
    Entry{"square.and.arrow.up", {0xe6b8}},                // ios_share
    Entry{"thermometer.high", {0xe1ff}},                   // device_thermostat
    Entry{"thermometer.medium", {0xf076}},                 // thermostat
    Entry{"timer", {0xe425}},                              // timer
    Entry{"waveform.path.ecg", {0xeaa2}},                  // monitor_heart
};

constexpr auto kFontFamily = "Material Icons";
constexpr auto kFontFile = "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf";

// The result of the first call is kept for the life of the process, an empty one included, so a
// font installed later is not noticed. QFontDatabase needs the QGuiApplication to exist before
// that call.
const QString& iconFamily()
{
    static const QString family = [] {
        const QString wanted = QString::fromLatin1(kFontFamily);
        // An installed family is preferred; the file is loaded only when the system does not offer
        // one.
        if (QFontDatabase::families().contains(wanted))
            return wanted;
        const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(kFontFile));
        // A failed load returns -1, which leads to an empty family name; fontAvailable() reports
        // exactly that.
        const QStringList loaded = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return loaded.isEmpty() ? QString() : loaded.first();
    }();
    return family;
}

// Everything that changes the pixels must be part of the key. An opaque 0x1F6BFF "bolt" of size 16
// at ratio 2 gives "bolt|ff1f6bff|16|2"; the leading ff is the alpha, so a faded colour gets its
// own entry.
QString cacheKey(QStringView name, const QColor& color, int size, qreal ratio)
{
    return name.toString() + QLatin1Char('|') + QString::number(color.rgba(), 16) + QLatin1Char('|')
           + QString::number(size) + QLatin1Char('|') + QString::number(ratio);
}

}  // namespace

// Searches the table from the start, comparing whole names with regard to case.
std::optional<SymbolGlyph> Symbols::glyph(QStringView name)
{
    for (const Entry& entry : kTable) {
        if (name == QLatin1String(entry.name))
            return entry.glyph;
    }
    return std::nullopt;
}

QStringList Symbols::names()
{
    QStringList result;
    result.reserve(static_cast<qsizetype>(kTable.size()));
    for (const Entry& entry : kTable)
        result << QString::fromLatin1(entry.name);
    return result;
}

bool Symbols::fontAvailable() { return !iconFamily().isEmpty(); }

QFont Symbols::font(qreal pixelSize)
{
    QFont font(iconFamily());
    // Qt rejects pixel sizes of 0 or less, so a size of 0.4, which rounds to 0, becomes 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    // Without this Qt could take a glyph the icon font lacks from some other font and show an
    // unrelated character.
    font.setStyleStrategy(QFont::NoFontMerging);
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

void Symbols::paint(QPainter& painter, const QRectF& rect, QStringView name, const QColor& color)
{
    const auto found = glyph(name);
    if (!found || !fontAvailable() || rect.isEmpty())
        return;
    // The shorter side sets the size, so the symbol keeps its proportions in a rectangle that is
    // not square.
    const qreal side = qMin(rect.width(), rect.height());
    const QFont iconFont = font(side);
    const QFontMetricsF metrics(iconFont);
    // Converting from UCS-4 also handles code points above 0xFFFF, which need two QChars.
    const QString text = QString::fromUcs4(&found->codePoint, 1);
    const qreal advance = metrics.horizontalAdvance(text);
    // Text is placed by its baseline, not its top. With the centre at y = 12, an ascent of 20 and
    // a descent of 4, the glyph box starts at 12 - 12 = 0 and the baseline lies at 20.
    const QPointF origin(rect.center().x() - advance / 2,
                         rect.center().y() - (metrics.ascent() + metrics.descent()) / 2 + metrics.ascent());

    // Pen, font, render hint and clip all change below; restore() gives the caller's painter its
    // own state back.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (found->outlined) {
        QPainterPath path;
        path.addText(origin, iconFont, text);
        painter.setBrush(Qt::NoBrush);
        // The line grows with the symbol but is at least 1 wide: a side of 48 gives 2.4, a side of
        // 16 gives 1.
        painter.setPen(QPen(color, qMax(1.0, side / 20), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        // The outline is drawn inside the filled shape, so both variants share a size.
        painter.setClipPath(path);
        QPen pen = painter.pen();
        // The stroke is centred on the edge and the clip hides its outer half, so it is doubled:
        // 2.4 becomes 4.8, of which 2.4 stays visible.
        pen.setWidthF(pen.widthF() * 2);
        painter.setPen(pen);
        painter.drawPath(path);
    } else {
        painter.setFont(iconFont);
        painter.setPen(color);
        painter.drawText(origin, text);
    }
    painter.restore();
}

// Returns a square picture of `size` device-independent pixels. Entries stay cached until the
// process ends, including the transparent ones for names that were not found.
QPixmap Symbols::pixmap(const QString& name, const QColor& color, int size, qreal devicePixelRatio)
{
    // Symbols are drawn on the UI thread only; the lock keeps a stray call
    // from elsewhere from corrupting the cache.
    static std::mutex mutex;
    static QHash<QString, QPixmap> cache;
    // A ratio of 0 or less counts as 1, and is replaced before the key is built so that both share
    // an entry.
    const qreal ratio = devicePixelRatio > 0 ? devicePixelRatio : 1.0;
    const QString key = cacheKey(name, color, size, ratio);
    // Held until the return, through the painting as well, so two calls with one key cannot both
    // draw it.
    std::lock_guard lock(mutex);
    if (const auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    // Size 16 takes 20 real pixels at a ratio of 1.25 and 32 at 2; the minimum of 1 avoids a null
    // pixmap.
    const int pixels = qMax(1, qRound(size * ratio));
    QPixmap picture(pixels, pixels);
    picture.fill(Qt::transparent);
    {
        // The block ends the painter before the picture is changed further and copied into the
        // cache.
        QPainter painter(&picture);
        paint(painter, QRectF(0, 0, pixels, pixels), name, color);
    }
    // Set only after painting, which works in real pixels; set earlier, it would scale the
    // painter's coordinates and the symbol would overflow the picture.
    picture.setDevicePixelRatio(ratio);
    cache.insert(key, picture);
    return picture;
}

QIcon Symbols::icon(const QString& name, const QColor& color, int size)
{
    QIcon result;
    // Two pictures let Qt choose by screen: for size 22 they hold 22 and 44 pixels. Both go
    // through the cache.
    result.addPixmap(pixmap(name, color, size, 1.0));
    result.addPixmap(pixmap(name, color, size, 2.0));
    return result;
}
