#include "Data/LegacyMigration.h"

#include "BuildConfig.h"
#include "Data/ImportScratch.h"
#include "Data/StoreContainer.h"
#include "Data/StoreError.h"
#include "Platform/FailureReason.h"
#include "Platform/FileDescriptor.h"
#include "Platform/HomeDirectory.h"
#include "Platform/Log.h"
#include "Platform/PreferenceStore.h"

#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <SQLiteCpp/SQLiteCpp.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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

// Only the store and its log are read: "-shm" is an index SQLite rebuilds
// from the log, and one left by another process is not worth trusting.
const std::array<QLatin1String, 2> readSuffixes{QLatin1String(""), QLatin1String("-wal")};
const std::array<QLatin1String, 3> storeSuffixes{QLatin1String(""), QLatin1String("-wal"), QLatin1String("-shm")};

QString failureAt(int error, const QString& path)
{
    return FailureReason::ofErrno(error) + QStringLiteral(": ") + path;
}

void pass(const LegacyMigration::StepObserver& reached, LegacyMigration::Step step)
{
    if (reached)
        reached(step);
}

// Flushes `path` (a file or a folder) to the disk; the reason should it fail.
std::optional<QString> sync(const QString& path, int flags)
{
    const FileDescriptor descriptor(::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | flags));
    if (!descriptor)
        return failureAt(errno, path);
    if (::fsync(descriptor.get()) != 0)
        return failureAt(errno, path);
    return std::nullopt;
}

// Puts the checked copy at `storeURL` in one step and never over anything
// there, a dangling link included: a kill leaves either no store, and the
// import runs again, or the whole store. Where renameat2 cannot keep from
// replacing (a file system without it, or a sandbox refusing the call), a
// hard link does the same in one step. The reason should it fail.
std::optional<QString> publish(const QString& copy, const QString& storeURL)
{
    const QByteArray from = QFile::encodeName(copy);
    const QByteArray to = QFile::encodeName(storeURL);
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return std::nullopt;
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP && errno != EPERM)
        return failureAt(errno, storeURL);
    // The copy left beside it goes with the private folder.
    if (::link(from.constData(), to.constData()) != 0)
        return failureAt(errno, storeURL);
    return std::nullopt;
}

// Copies one regular file; the reason should it fail. The source is opened to read only and without waiting, so a pipe
// or device under a store name cannot hold start-up, and the copy is created anew with the process's umask rather than
// the mode of the file it comes from. A copy that fails is removed: it was made here, and half a store is worse than
// none.
std::optional<QString> copyFile(const QString& source, const QString& destination)
{
    const FileDescriptor in(::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (!in)
        return failureAt(errno, source);
    struct stat status {};
    if (::fstat(in.get(), &status) != 0)
        return failureAt(errno, source);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("No es un archivo normal: ") + source;

    // O_EXCL: an existing file or link at the destination is never written through.
    const QByteArray out = QFile::encodeName(destination);
    const FileDescriptor descriptor(::open(out.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
    if (!descriptor)
        return failureAt(errno, destination);
    auto removeOut = qScopeGuard([&out] { ::unlink(out.constData()); });
    std::array<char, 1 << 16> buffer;
    for (;;) {
        const ssize_t got = ::read(in.get(), buffer.data(), buffer.size());
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return failureAt(errno, source);
        if (got == 0)
            break;
        for (ssize_t written = 0; written < got;) {
            const ssize_t put = ::write(descriptor.get(), buffer.data() + written, std::size_t(got - written));
            if (put < 0 && errno == EINTR)
                continue;
            if (put < 0)
                return failureAt(errno, destination);
            written += put;
        }
    }
    if (::fsync(descriptor.get()) != 0)
        return failureAt(errno, destination);
    removeOut.dismiss();
    return std::nullopt;
}

// Writes what the log of the store at `filePath` holds into the file itself,
// so that the file alone is the whole store. A log SQLite cannot read adds
// nothing, as SQLite itself would have it. Throws StoreError.
void foldLog(const QString& filePath)
{
    try {
        SQLite::Database db(QFile::encodeName(filePath).toStdString(), SQLite::OPEN_READWRITE);
        SQLite::Statement checkpoint(db, "PRAGMA wal_checkpoint(TRUNCATE)");
        // One row: whether the checkpoint was kept from finishing, then log frames.
        if (checkpoint.executeStep() && checkpoint.getColumn(0).getInt() != 0)
            throw StoreError(QStringLiteral("El registro del almacén no se pudo incorporar."));
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error);
    }
}

}  // namespace

QString LegacyMigration::legacyDataLocation()
{
    return HomeDirectory::path() + QStringLiteral("/Library/Containers/") + legacyIdentifier()
           + QStringLiteral("/Data");
}

LegacyMigration::Result LegacyMigration::run(const QString& legacyData, const QString& storeURL,
                                             PreferenceStore& defaults, const StepObserver& reached)
{
    if (defaults.boolValue(doneKey))
        return {};
    const QFileInfo folder(legacyData);
    if (!folder.isDir() || !folder.isReadable())
        return {};

    Result result;
    result.storeMigrated = migrateStore(legacyData, storeURL, reached);
    result.preferencesMigrated = migratePreferences(legacyData, defaults);
    pass(reached, Step::preferencesImported);
    // Set after every attempt that got this far, so the import is never
    // retried. A refused earlier store is no loss to this: the store opened
    // right after this creates the current one, and an earlier store is only
    // ever copied where there is none. An import killed before this point
    // left either no store, and runs again, or the whole one, and keeps it.
    defaults.setValue(doneKey, true);
    Log::persistence().info(u"Migración desde %{public}s: almacén %{bool}d, preferencias %ld",
                            {legacyIdentifier(), result.storeMigrated, result.preferencesMigrated});
    return result;
}

bool LegacyMigration::migrateStore(const QString& legacyData, const QString& storeURL, const StepObserver& reached)
{
    const QFileInfo current(storeURL);
    const QString folder = current.absolutePath();
    // An import cut short left its private copy, and runs again now; only
    // one instance runs, so a copy found now belongs to no import in progress.
    ImportScratch::removeLeftovers(folder, current.fileName());
    if (isTaken(storeURL))
        return false;
    const QString earlier = legacyData + QStringLiteral("/Library/Application Support/") + current.fileName();
    const QFileInfo earlierInfo(earlier);
    if (!earlierInfo.isFile() || !earlierInfo.isReadable())
        return false;

    auto fail = [](const QString& description) {
        Log::persistence().fault(u"Migración del almacén fallida: %{public}s", {description});
        return false;
    };

    // A leftover log of another store would be replayed over the copy.
    for (const QLatin1String suffix : storeSuffixes) {
        if (isTaken(storeURL + suffix))
            return fail(QStringLiteral("El destino ya existe: ") + storeURL + suffix);
    }
    // Only regular files are looked into: opening a pipe would wait forever.
    for (const QLatin1String suffix : readSuffixes) {
        const QFileInfo source(earlier + suffix);
        if ((source.exists() || source.isSymLink()) && !source.isFile())
            return fail(QStringLiteral("No es un archivo normal: ") + earlier + suffix);
    }

    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return fail(failureAt(error.value(), folder));

    // The earlier files are only ever read, once each: SQLite opens a private
    // copy, where it may build its index and fold the log, so nothing is
    // created, changed or locked in the earlier folder. The copy lies beside
    // the store, on the disk that is to hold it, so it can be put in place
    // without another copy.
    QByteArray scratch = QFile::encodeName(folder + QLatin1Char('/') + ImportScratch::namePrefix(current.fileName())
                                           + QStringLiteral("XXXXXX"));
    if (!::mkdtemp(scratch.data()))
        return fail(failureAt(errno, QFile::decodeName(scratch)));
    const QString scratchPath = QFile::decodeName(scratch);
    const auto removeScratch = qScopeGuard([&] { ImportScratch::remove(scratchPath, current.fileName()); });
    pass(reached, Step::privateFolderMade);
    const QString copy = scratchPath + QLatin1Char('/') + current.fileName();
    for (const QLatin1String suffix : readSuffixes) {
        if (!QFileInfo::exists(earlier + suffix))
            continue;
        if (const auto failure = copyFile(earlier + suffix, copy + suffix))
            return fail(*failure);
        pass(reached, Step::fileCopied);
    }
    // The same checks as opening: a store that would be refused at every
    // launch is not worth copying. Only the file, with its log folded in,
    // is put in place, so no log or index of another process reaches the store.
    try {
        StoreContainer::examine(copy);
        foldLog(copy);
    } catch (const StoreError& error) {
        return fail(error.text() + QStringLiteral(": ") + earlier);
    }
    // SQLite wrote the folded log into the copy: on the disk before the copy
    // becomes the store.
    if (const auto failure = sync(copy, O_NOFOLLOW))
        return fail(*failure);
    pass(reached, Step::copyChecked);
    if (const auto failure = publish(copy, storeURL))
        return fail(*failure);
    // The store is in place either way; only a power cut could now take it.
    if (const auto failure = sync(folder, O_DIRECTORY))
        Log::persistence().error(u"No se pudo asegurar en disco la carpeta del almacén: %{public}s", {*failure});
    pass(reached, Step::storePublished);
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
