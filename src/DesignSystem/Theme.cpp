/*
 * Combines three inputs, the user's mode, the portal's preference and the platform palette, into
 * one colour scheme and spreads it through the application. Each change of mode or preference is
 * stored first and then goes through apply(), which decides again and stops if the outcome is the
 * same. The portal is read asynchronously, so the constructor applies a first scheme without it
 * and a later reply may correct it. The platform palette has to be captured before the first
 * apply() replaces it.
 */
#include "DesignSystem/Theme.h"

#include "DesignSystem/DesktopScheme.h"
#include "DesignSystem/OC.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

namespace {

const auto kPortalService = QStringLiteral("org.freedesktop.portal.Desktop");
const auto kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const auto kPortalInterface = QStringLiteral("org.freedesktop.portal.Settings");
const auto kAppearanceGroup = QStringLiteral("org.freedesktop.appearance");
const auto kColorSchemeKey = QStringLiteral("color-scheme");

// The palette the platform gave before the theme replaced it.
const QPalette& platformPalette()
{
    // Captured on the first call and kept from then on. A first call after setPalette() would
    // capture the theme's own colours, and the platform's lightness would be lost.
    static const QPalette palette = QGuiApplication::palette();
    return palette;
}

// Older portals wrap the value in one more variant.
std::optional<uint> schemeFromVariant(QVariant value)
{
    // Unwraps as many layers as there are, so a plain value, a single wrapper and a double one all
    // end at the same number. A value that does not convert to a number gives an empty result, the
    // same as no preference known.
    while (value.canConvert<QDBusVariant>() && value.userType() == qMetaTypeId<QDBusVariant>())
        value = value.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = value.toUInt(&ok);
    return ok ? std::optional<uint>(scheme) : std::nullopt;
}

// An opaque colour for `top` laid over `bottom`: palette roles drawn by the
// style may not blend.
QColor over(const QColor& top, const QColor& bottom)
{
    // Each channel is mixed by the alpha of `top`: white at alpha 0.25 over black gives 0.25 in
    // every channel. The alpha of `bottom` is ignored, and the result is opaque because fromRgbF()
    // defaults to full alpha.
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

}  // namespace

Theme::Theme(AppearanceMode mode, bool followPortalChanges, QObject* parent) : QObject(parent), m_mode(mode)
{
    // Called only to fill the static copy, before the style and palette are changed below.
    platformPalette();
    // Without a widget application the cast gives null, and style and font are left alone.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        if (app->style()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) != 0)
            QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
        QApplication::setFont(OC::Font::body.font());
    }
    if (followPortalChanges)
        followPortal();
    // Forced because m_scheme already starts as light: a first decision for light would otherwise
    // look like no change, and the palette would never be installed.
    apply(true);
}

ColorScheme Theme::decide(AppearanceMode mode, std::optional<uint> portalScheme, bool platformPaletteDark)
{
    switch (mode) {
    case AppearanceMode::light: return ColorScheme::light;
    case AppearanceMode::dark: return ColorScheme::dark;
    case AppearanceMode::system: break;
    }
    // An empty optional equals neither value, so a missing answer, noPreference and unknown
    // numbers all fall through to the platform palette. With mode system, scheme 0 and a dark
    // palette the result is dark.
    if (portalScheme == preferDark)
        return ColorScheme::dark;
    if (portalScheme == preferLight)
        return ColorScheme::light;
    return platformPaletteDark ? ColorScheme::dark : ColorScheme::light;
}

bool Theme::isDark(const QPalette& palette)
{
    // Compares text with background instead of using a fixed limit: window 40 with text 220 is
    // dark, and equal lightness counts as light.
    return palette.color(QPalette::Window).lightness() < palette.color(QPalette::WindowText).lightness();
}

QPalette Theme::palette(ColorScheme scheme)
{
    namespace P = OC::Palette;
    const QColor surface = P::navy.resolve(scheme);
    const QColor raised = P::navyRaised.resolve(scheme);
    const QColor text = P::textPrimary.resolve(scheme);
    const QColor secondary = P::textSecondary.resolve(scheme);
    // The stroke is flattened onto the surface colour, since Mid and Dark are derived from it and
    // must be opaque.
    const QColor hairline = over(P::stroke.resolve(scheme), surface);
    const QColor accent = P::electric.resolve(scheme);

    QPalette palette;
    palette.setColor(QPalette::Window, P::background.resolve(scheme));
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, surface);
    palette.setColor(QPalette::AlternateBase, raised);
    palette.setColor(QPalette::ToolTipBase, surface);
    palette.setColor(QPalette::ToolTipText, text);
    palette.setColor(QPalette::PlaceholderText, secondary);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, raised);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::BrightText, P::white.resolve(scheme));
    palette.setColor(QPalette::Light, scheme == ColorScheme::dark ? raised.lighter(130) : P::white.resolve(scheme));
    palette.setColor(QPalette::Midlight, raised);
    palette.setColor(QPalette::Mid, hairline);
    palette.setColor(QPalette::Dark, hairline.darker(130));
    palette.setColor(QPalette::Shadow, P::black.resolve(scheme));
    palette.setColor(QPalette::Highlight, accent);
    palette.setColor(QPalette::HighlightedText, P::white.resolve(scheme));
    palette.setColor(QPalette::Link, accent);
    palette.setColor(QPalette::LinkVisited, accent);
    const QColor disabled = P::gray.resolve(scheme);
    // Must follow the calls above: setColor() without a group writes all groups, so an earlier
    // disabled colour would be overwritten.
    for (const auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        palette.setColor(QPalette::Disabled, role, disabled);
    return palette;
}

void Theme::setMode(AppearanceMode mode)
{
    if (mode == m_mode)
        return;
    m_mode = mode;
    // Going from system to dark on a desktop that is already dark changes the mode but emits no
    // schemeChanged.
    apply(false);
}

void Theme::setPortalScheme(std::optional<uint> scheme)
{
    if (scheme == m_portalScheme)
        return;
    m_portalScheme = scheme;
    apply(false);
}

void Theme::followPortal()
{
    // Without a session bus the preference stays empty and the platform palette decides.
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    // Subscribed before the read is sent, so a change made while the reply is pending is not
    // missed.
    bus.connect(kPortalService, kPortalPath, kPortalInterface, QStringLiteral("SettingChanged"), this,
                SLOT(onSettingChanged(QDBusMessage)));
    // Asked without waiting: a portal that is slow to start must not hold up
    // the first window, which meanwhile follows the platform palette.
    QDBusMessage read = QDBusMessage::createMethodCall(kPortalService, kPortalPath, kPortalInterface,
                                                       QStringLiteral("Read"));
    read << kAppearanceGroup << kColorSchemeKey;
    // Owned by the theme, so a theme destroyed before the reply arrives takes the pending watcher
    // with it.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(read), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        // An error keeps the preference already held, for instance one delivered by the signal.
        if (!reply.isError())
            setPortalScheme(schemeFromVariant(reply.value().variant()));
    });
}

void Theme::onSettingChanged(const QDBusMessage& message)
{
    const QVariantList arguments = message.arguments();
    // The signal reports every portal setting, so group and key are checked before the value is
    // used. The size test comes first because it guards the indexing.
    if (arguments.size() == 3 && arguments[0].toString() == kAppearanceGroup
        && arguments[1].toString() == kColorSchemeKey)
        setPortalScheme(schemeFromVariant(arguments[2]));
}

void Theme::apply(bool force)
{
    const bool platformDark = isDark(platformPalette());
    // The desktop's own scheme changes with the portal even while the
    // setting forces the application's.
    DesktopScheme::instance().set(decide(AppearanceMode::system, m_portalScheme, platformDark));
    const ColorScheme scheme = decide(m_mode, m_portalScheme, platformDark);
    if (scheme == m_scheme && !force)
        return;
    // Stored before the palette is set and the signal sent, so code reacting to either reads the
    // new value from scheme().
    m_scheme = scheme;
    ActiveScheme::instance().set(scheme);
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setPalette(palette(scheme));
        // Custom-painted widgets resolve their tokens while painting.
        const auto widgets = QApplication::allWidgets();
        for (QWidget* widget : widgets)
            widget->update();
    }
    emit schemeChanged(scheme);
}
