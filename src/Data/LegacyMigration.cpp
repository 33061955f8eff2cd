#include "Data/LegacyMigration.h"

#include "BuildConfig.h"
#include "Platform/Log.h"
#include "Platform/HomeDirectory.h"
#include "Platform/PreferenceStore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <system_error>

namespace {

const QString doneKey = QStringLiteral("legacyMigrationDone");

QString legacyIdentifier()
{
    return QString::fromLatin1(BuildConfig::legacyBundleIdentifier);
}

// Keys the system and its frameworks keep in every application's preferences.
bool isSkippedKey(const QString& key)
{
    for (const QLatin1String prefix : {QLatin1String("NS"), QLatin1String("Apple"), QLatin1String("com.apple."),
                                       QLatin1String("OC")}) {
        if (key.startsWith(prefix))
            return true;
    }
    return false;
}

// Something is at `path`, a dangling link included: a copy must never replace it.
bool isTaken(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Copies one file; an empty text on success, else the reason.
QString copyFile(const QString& source, const QString& destination)
{
    if (isTaken(destination))
        return QCoreApplication::translate("QFile", "Destination file exists") + QStringLiteral(": ") + destination;
    QFile file(source);
    if (!file.copy(destination))
        return file.errorString() + QStringLiteral(": ") + destination;
    return {};
}

} // namespace

QString LegacyMigration::legacyDataLocation()
{
    return HomeDirectory::path() + QStringLiteral("/Library/Containers/") + legacyIdentifier() + QStringLiteral("/Data");
}

LegacyMigration::Result LegacyMigration::run(const QString& legacyData, const QString& storeURL, PreferenceStore& defaults)
{
    if (defaults.boolValue(doneKey))
        return {};
    const QFileInfo folder(legacyData);
    if (!folder.isDir() || !folder.isReadable())
        return {};

    Result result;
    result.storeMigrated = migrateStore(legacyData, storeURL);
    result.preferencesMigrated = migratePreferences(legacyData, defaults);
    // Set after every attempt that got this far, so the import is never retried.
    defaults.setValue(doneKey, true);
    Log::persistence().info(u"Migración desde %{public}s: almacén %{bool}d, preferencias %ld",
                            {legacyIdentifier(), result.storeMigrated, result.preferencesMigrated});
    return result;
}

bool LegacyMigration::migrateStore(const QString& legacyData, const QString& storeURL)
{
    if (isTaken(storeURL))
        return false;
    const QFileInfo current(storeURL);
    const QString earlier = legacyData + QStringLiteral("/Library/Application Support/") + current.fileName();
    const QFileInfo earlierInfo(earlier);
    if (!earlierInfo.isFile() || !earlierInfo.isReadable())
        return false;

    QStringList copied;
    auto fail = [&copied](const QString& description) {
        Log::persistence().fault(u"Migración del almacén fallida: %{public}s", {description});
        for (const QString& path : copied)
            QFile::remove(path);
        return false;
    };

    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(current.absolutePath()).toStdString(), error);
    if (error)
        return fail(QString::fromStdString(error.message()) + QStringLiteral(": ") + current.absolutePath());

    for (const QLatin1String suffix : {QLatin1String(""), QLatin1String("-wal"), QLatin1String("-shm")}) {
        const QString source = earlier + suffix;
        if (!QFileInfo::exists(source))
            continue;
        const QString destination = storeURL + suffix;
        const QString failure = copyFile(source, destination);
        if (!failure.isEmpty())
            return fail(failure);
        copied.append(destination);
    }
    return true;
}

qint64 LegacyMigration::migratePreferences(const QString& legacyData, PreferenceStore& defaults)
{
    const QString path = legacyData + QStringLiteral("/Library/Preferences/") + legacyIdentifier() + QStringLiteral(".plist");
    const auto earlier = PreferenceStore::readPropertyList(path);
    if (!earlier)
        return 0;
    QVariantMap imported;
    for (auto it = earlier->cbegin(); it != earlier->cend(); ++it) {
        if (!isSkippedKey(it.key()) && !defaults.contains(it.key()))
            imported.insert(it.key(), it.value());
    }
    if (imported.isEmpty())
        return 0;
    // One save for all keys: the earlier file may hold many.
    defaults.setValues(imported);
    return imported.size();
}
