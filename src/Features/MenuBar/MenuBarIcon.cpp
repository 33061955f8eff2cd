#include "Features/MenuBar/MenuBarIcon.h"

#include "BuildConfig.h"
#include "DesignSystem/OC.h"
#include "Features/MenuBar/TrayIconEngine.h"

namespace MenuBarIcon {

QColor glyphColor(ColorScheme desktop) { return OC::Palette::textPrimary.resolve(desktop); }

QString themeName(QStringView symbol)
{
    const QString identifier = QString::fromLatin1(BuildConfig::bundleIdentifier);
    return symbol == u"bolt.fill" ? identifier + QStringLiteral("-symbolic")
                                  : identifier + QStringLiteral("-outline-symbolic");
}

QIcon trayIcon(const QString& symbol, ColorScheme desktop)
{
    const QString name = themeName(symbol);
    return QIcon(new TrayIconEngine(symbol, glyphColor(desktop), QIcon::hasThemeIcon(name) ? name : QString()));
}

}  // namespace MenuBarIcon
