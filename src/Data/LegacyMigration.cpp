#include "Data/LegacyMigration.h"

#include "BuildConfig.h"
#include "Data/StoreContainer.h"
#include "Data/StoreError.h"
#include "Platform/HomeDirectory.h"
#include "Platform/Log.h"
#include "Platform/PreferenceStore.h"

#include <QFile>
#include <QFileInfo>

#include <QScopeGuard>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString doneKey = QStringLiteral("legacyMigrationDone");

QString legacyIdentifier() { return QString::fromLatin1(BuildConfig::legacyBundleIdentifier); }

// Keys the system and its frameworks keep in every application's preferences.
bool isSkippedKey(const QString& key)
{
    for (const QLatin1String prefix :
         {QLatin1String("NS"), QLatin1String("Apple"), QLatin1String("com.apple."), QLatin1String("OC")}) {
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

const std::array<QLatin1String, 3> storeSuffixes{QLatin1String(""), QLatin1String("-wal"), QLatin1String("-shm")};

// Copies one regular file; an empty text on success, else the reason. The
// source is opened without waiting, so a pipe or device under a store name
// cannot hold start-up, and the copy is created anew with the process's
// umask rather than the mode of the file it comes from.
QString copyFile(const QString& source, const QString& destination)
{
    const auto failure = [](int error, const QString& path) {
        return QString::fromLocal8Bit(std::strerror(error)) + QStringLiteral(": ") + path;
    };
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0)
        return failure(errno, source);
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    struct stat status {};
    if (::fstat(in, &status) != 0)
        return failure(errno, source);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("No es un archivo normal: ") + source;

    // O_EXCL: an existing file or link at the destination is never written through.
    const int out = ::open(QFile::encodeName(destination).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (out < 0)
        return failure(errno, destination);
    const auto closeOut = qScopeGuard([out] { ::close(out); });
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failure(errno, source);
        if (got == 0)
            break;
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(out, buffer.data() + written, std::size_t(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return failure(errno, destination);
            written += put;
        }
    }
    if (::fsync(out) != 0)
        return failure(errno, destination);
    return {};
}

}  // namespace

QString LegacyMigration::legacyDataLocation()
{
    return HomeDirectory::path() + QStringLiteral("/Library/Containers/") + legacyIdentifier()
           + QStringLiteral("/Data");
}

LegacyMigration::Result LegacyMigration::run(const QString& legacyData, const QString& storeURL,
                                             PreferenceStore& defaults)
{
    if (defaults.boolValue(doneKey))
        return {};
    const QFileInfo folder(legacyData);
    if (!folder.isDir() || !folder.isReadable())
        return {};

    Result result;
    result.storeMigrated = migrateStore(legacyData, storeURL);
    result.preferencesMigrated = migratePreferences(legacyData, defaults);
    // Set after every attempt that got this far, so the import is never
    // retried. A refused earlier store is no loss to this: the store opened
    // right after this creates the current one, and an earlier store is only
    // ever copied where there is none.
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

    // A leftover log of another store would be replayed over the copy.
    for (const QLatin1String suffix : storeSuffixes) {
        if (isTaken(storeURL + suffix))
            return fail(QStringLiteral("El destino ya existe: ") + storeURL + suffix);
    }
    // Only regular files are looked into: opening a pipe would wait forever.
    for (const QLatin1String suffix : storeSuffixes) {
        const QFileInfo source(earlier + suffix);
        if ((source.exists() || source.isSymLink()) && !source.isFile())
            return fail(QStringLiteral("No es un archivo normal: ") + earlier + suffix);
    }
    // The same checks as opening: a store that would be refused at every
    // launch is not worth copying.
    try {
        StoreContainer::examine(earlier);
    } catch (const StoreError& error) {
        return fail(error.text() + QStringLiteral(": ") + earlier);
    }

    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(current.absolutePath()).toStdString(), error);
    if (error)
        return fail(QString::fromStdString(error.message()) + QStringLiteral(": ") + current.absolutePath());

    for (const QLatin1String suffix : storeSuffixes) {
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
    const QString path = legacyData + QStringLiteral("/Library/Preferences/") + legacyIdentifier()
                         + QStringLiteral(".plist");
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
