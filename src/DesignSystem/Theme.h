#pragma once

#include "Core/DisplayPreferences.h"
#include "DesignSystem/ColorScheme.h"

#include <QObject>
#include <QPalette>

#include <optional>

class QDBusMessage;

// Decides whether the application draws light or dark and repaints every
// widget when that changes. "light" and "dark" force the appearance; for
// "system" the desktop's colour-scheme preference (settings portal, followed
// while it changes) decides, else the platform palette's lightness. Whatever
// the setting, it keeps `DesktopScheme` at what the desktop itself is in.
// One instance, owned by the application, on the UI thread.
class Theme : public QObject {
    Q_OBJECT
public:
    // Values of the portal's "color-scheme" setting.
    enum PortalScheme : uint { noPreference = 0, preferDark = 1, preferLight = 2 };

    // `followPortal` false keeps the theme off the session bus (tests that
    // must not depend on the desktop they run on).
    explicit Theme(AppearanceMode mode = AppearanceMode::system, bool followPortal = true, QObject* parent = nullptr);

    static ColorScheme decide(AppearanceMode mode, std::optional<uint> portalScheme, bool platformPaletteDark);
    static bool isDark(const QPalette& palette);
    // The widget palette built from the tokens of one appearance.
    static QPalette palette(ColorScheme scheme);

    AppearanceMode mode() const { return m_mode; }
    void setMode(AppearanceMode mode);
    ColorScheme scheme() const { return m_scheme; }

    // The desktop's preference as last read from the portal; absent when no
    // portal answered.
    std::optional<uint> portalScheme() const { return m_portalScheme; }
    void setPortalScheme(std::optional<uint> scheme);

signals:
    void schemeChanged(ColorScheme scheme);

private slots:
    void onSettingChanged(const QDBusMessage& message);

private:
    void followPortal();
    void apply(bool force);

    AppearanceMode m_mode;
    std::optional<uint> m_portalScheme;
    ColorScheme m_scheme = ColorScheme::light;
};
