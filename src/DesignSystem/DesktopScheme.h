#pragma once

#include "DesignSystem/ColorScheme.h"

#include <QObject>

// The appearance of the desktop around the application (its panels, its
// tray), as the desktop's colour-scheme preference or, without one, the
// platform palette tells it. Unlike `ActiveScheme` it ignores the
// application's own appearance setting: what the desktop draws, such as the
// tray icon, must stand out on the desktop's colours. One per process, on
// the UI thread; `Theme` keeps it current, tests may set it directly.
class DesktopScheme : public QObject {
    Q_OBJECT
public:
    static DesktopScheme& instance();
    static ColorScheme current() { return instance().m_scheme; }

    // Signals only when the scheme really changes.
    void set(ColorScheme scheme);

signals:
    void changed(ColorScheme scheme);

private:
    DesktopScheme() = default;
    ColorScheme m_scheme = ColorScheme::light;
};
