#include "Features/About/AboutText.h"

namespace AboutText {

namespace {
QString orDash(const std::optional<QString>& text) { return text && !text->isEmpty() ? *text : QStringLiteral("—"); }
}  // namespace

QString version(const std::optional<QString>& shortVersion, const std::optional<QString>& build)
{
    // Given "1.2" and no build, this yields "Versión 1.2 (—)".
    return QStringLiteral("Versión ") + orDash(shortVersion) + QStringLiteral(" (") + orDash(build)
           + QStringLiteral(")");
}

QString copyright(const std::optional<QString>& fromBuild)
{
    return fromBuild && !fromBuild->isEmpty() ? *fromBuild : builtInCopyright();
}

QString credit() { return QStringLiteral("Desarrollado por los mantenedores de Ohmcrest"); }

QString builtInCopyright()
{
    return QStringLiteral("© 2026 Los mantenedores de Ohmcrest. Todos los derechos reservados.");
}

}  // namespace AboutText
