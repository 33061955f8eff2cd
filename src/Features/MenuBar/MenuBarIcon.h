#pragma once

#include "DesignSystem/ColorScheme.h"

#include <QColor>
#include <QIcon>
#include <QString>
#include <QStringView>

// The tray icon's picture. The tray sits on the desktop's panel, drawn in
// the desktop's colours, not in the application's appearance.
namespace MenuBarIcon {

// The colour the symbol is painted in for hosts that show its pixels: the
// text colour of the desktop's scheme, which stands out on its panels.
QColor glyphColor(ColorScheme desktop);

// The name of the installed symbolic icon that stands for the label's
// symbol: the filled bolt while charging, its outline otherwise.
QString themeName(QStringView symbol);

// The tray icon for the label's symbol. It carries the theme icon's name
// when the icon theme has that icon, so hosts that load icons by name draw
// it in their own colours; its pixels are the symbol in glyphColor(desktop).
QIcon trayIcon(const QString& symbol, ColorScheme desktop);

}  // namespace MenuBarIcon
