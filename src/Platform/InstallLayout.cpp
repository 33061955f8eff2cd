#include "Platform/InstallLayout.h"

#include "BuildConfig.h"

#include <QDir>
#include <QFileInfo>

namespace InstallLayout {

namespace {

// A configured folder under `prefix`, or as it is when configured absolute.
QString underPrefix(const QString& prefix, const QString& folder)
{
    return QDir::isAbsolutePath(folder) ? QDir::cleanPath(folder) : QDir::cleanPath(prefix + QLatin1Char('/') + folder);
}

// The prefix whose bin folder `folder` is; none when it is not one.
std::optional<QString> prefixOf(const QString& folder)
{
    const QString binDir = QString::fromLatin1(BuildConfig::installBinDir);
    // An absolute bin folder says nothing of the prefix; such an install
    // is not recognised and the running program is started.
    if (binDir.isEmpty() || QDir::isAbsolutePath(binDir))
        return std::nullopt;
    const QString suffix = QLatin1Char('/') + QDir::cleanPath(binDir);
    if (!folder.endsWith(suffix))
        return std::nullopt;
    return folder.chopped(suffix.size());
}

}  // namespace

std::optional<QString> installedProgram(const QString& runningProgram)
{
    const QString folder = QDir::cleanPath(QFileInfo(runningProgram).absolutePath());
    const auto prefix = prefixOf(folder);
    if (!prefix)
        return std::nullopt;
    const QString entry = underPrefix(*prefix, QString::fromLatin1(BuildConfig::installDataDir))
                          + QStringLiteral("/applications/") + QString::fromLatin1(BuildConfig::bundleIdentifier)
                          + QStringLiteral(".desktop");
    const QFileInfo program(folder + QLatin1Char('/') + QString::fromLatin1(BuildConfig::programName));
    if (!QFileInfo(entry).isFile() || !program.isFile() || !program.isExecutable())
        return std::nullopt;
    return program.filePath();
}

}  // namespace InstallLayout
