#include "Platform/XdgAutostartEntry.h"

#include "BuildConfig.h"
#include "Platform/AtomicFileWriter.h"
#include "Platform/FailureReason.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <unistd.h>

namespace {

// Only the keys that switch the entry off matter; the rest is the launcher's.
bool switchedOff(const QByteArray& text)
{
    bool inMainGroup = false;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        if (line.startsWith('[')) {
            inMainGroup = line == "[Desktop Entry]";
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals).trimmed();
        const QByteArray value = line.mid(equals + 1).trimmed();
        if (key == "Hidden" && value == "true")
            return true;
        if (key == "X-GNOME-Autostart-enabled" && value == "false")
            return true;
    }
    return false;
}

}  // namespace

XdgAutostartEntry::XdgAutostartEntry(QString configHome, QString executable)
    : m_configHome(std::move(configHome)), m_executable(std::move(executable))
{}

QString XdgAutostartEntry::standardConfigHome()
{
    const QString fromEnvironment = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (!fromEnvironment.isEmpty() && QDir::isAbsolutePath(fromEnvironment))
        return fromEnvironment;
    return QDir::homePath() + QStringLiteral("/.config");
}

QString XdgAutostartEntry::settingsLocation() const { return m_configHome + QStringLiteral("/autostart"); }

QString XdgAutostartEntry::filePath() const
{
    return settingsLocation() + QLatin1Char('/') + QString::fromLatin1(BuildConfig::bundleIdentifier)
           + QStringLiteral(".desktop");
}

LoginItemStatus XdgAutostartEntry::status() const
{
    QFile file(filePath());
    if (!QFileInfo(file).isFile() || !file.open(QIODevice::ReadOnly))
        return LoginItemStatus::notRegistered;
    // An entry is a few hundred bytes; a huge file is not one of ours.
    const QByteArray text = file.read(64 * 1024);
    if (!text.contains("[Desktop Entry]") || switchedOff(text))
        return LoginItemStatus::notRegistered;
    return LoginItemStatus::enabled;
}

std::optional<QString> XdgAutostartEntry::registerItem()
{
    const QString folder = settingsLocation();
    if (!QDir().mkpath(folder))
        return QStringLiteral("No se pudo crear la carpeta ") + folder;
    // Qt's own texts for the failure would be English.
    AtomicFileWriter file(filePath());
    if (!file.open() || file.device().write(contents(m_executable)) < 0 || !file.commit())
        return QStringLiteral("No se pudo escribir ") + filePath() + QStringLiteral(": ")
               + FailureReason::ofErrno(file.error());
    return std::nullopt;
}

std::optional<QString> XdgAutostartEntry::unregisterItem()
{
    const QFileInfo info(filePath());
    if (!info.exists() && !info.isSymLink())
        return std::nullopt;
    if (::unlink(QFile::encodeName(filePath()).constData()) != 0)
        return QStringLiteral("No se pudo borrar ") + filePath() + QStringLiteral(": ") + FailureReason::ofErrno(errno);
    return std::nullopt;
}

QByteArray XdgAutostartEntry::contents(const QString& executable)
{
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=Ohmcrest\n");
    text += QStringLiteral("Exec=") + execArgument(executable) + QLatin1Char('\n');
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

QString XdgAutostartEntry::execArgument(const QString& argument)
{
    // Exec quoting: inside double quotes, '"', '`', '$' and '\' take a
    // backslash; a literal '%' is written "%%". The value is then a string
    // value of the entry, whose own escapes double every backslash again and
    // spell control characters.
    QString quoted;
    quoted += QLatin1Char('"');
    for (const QChar c : argument) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        if (c == QLatin1Char('%'))
            quoted += QLatin1Char('%');
        quoted += c;
    }
    quoted += QLatin1Char('"');

    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case '\\': value += QStringLiteral("\\\\"); break;
        case '\n': value += QStringLiteral("\\n"); break;
        case '\t': value += QStringLiteral("\\t"); break;
        case '\r': value += QStringLiteral("\\r"); break;
        default: value += c;
        }
    }
    return value;
}
