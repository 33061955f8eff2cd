#include "Data/StoreContainer.h"

#include "Data/PersistenceSchema.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"
#include "Platform/FailureReason.h"
#include "Platform/Log.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QUrl>

#include <sqlite3.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int busyTimeoutMs = 2000;
// The share of start-up the integrity check may take. Small and medium
// stores are checked whole within it; on a very large one the check stops
// there and the store is taken as it is, as SQLite itself would.
constexpr std::chrono::milliseconds integrityCheckBudget{50};

quint32 bigEndian32(const QByteArray& bytes, int offset)
{
    quint32 value = 0;
    for (int i = 0; i < 4; ++i)
        value = (value << 8) | quint8(bytes[offset + i]);
    return value;
}

// Looks at the file header before SQLite does, so that garbage and cut-off
// files are refused with a clear text instead of failing on a later read.
void checkFileHeader(const QString& filePath)
{
    QFile file(filePath);
    if (!file.exists())
        return;
    const qint64 size = file.size();
    if (size == 0)
        return;  // created but never written: nothing to lose, laid out anew
    if (!file.open(QIODevice::ReadOnly)) {
        const int error = errno;  // QFile's own text would be in English
        throw StoreError(
            QStringLiteral("No se puede leer el archivo del almacén: %1").arg(FailureReason::ofErrno(error)));
    }
    const QByteArray header = file.read(100);
    static const QByteArray magic("SQLite format 3\0", 16);
    if (!magic.startsWith(header.left(magic.size())))
        throw StoreError(QStringLiteral("El archivo del almacén no es una base de datos."));
    if (header.size() < 100)
        throw StoreError(QStringLiteral("El archivo del almacén está truncado."));

    quint32 pageSize = (quint32(quint8(header[16])) << 8) | quint8(header[17]);
    if (pageSize == 1)
        pageSize = 65536;
    const quint32 changeCounter = bigEndian32(header, 24);
    const quint32 pageCount = bigEndian32(header, 28);
    const quint32 validFor = bigEndian32(header, 92);
    // The page count in the header is only trusted when it was written by the
    // same change as the counter; a write-ahead log may still hold pages the
    // main file has not received yet, so a file with a log is left to SQLite.
    const QFileInfo wal(filePath + QStringLiteral("-wal"));
    const bool hasLog = wal.exists() && wal.size() > 0;
    if (validFor == changeCounter && pageCount > 0 && !hasLog && qint64(pageCount) * pageSize > size)
        throw StoreError(QStringLiteral("El archivo del almacén está truncado."));
}

QString metadataValue(SQLite::Database& db, const char* key)
{
    SQLite::Statement query(db, "SELECT value FROM StoreMetadata WHERE key = ?");
    query.bind(1, key);
    return query.executeStep() ? QString::fromStdString(query.getColumn(0).getString()) : QString();
}

QStringList existingColumns(SQLite::Database& db, const QString& table)
{
    SQLite::Statement query(db, "SELECT name FROM pragma_table_info(?)");
    query.bind(1, table.toStdString());
    QStringList names;
    while (query.executeStep())
        names.append(QString::fromStdString(query.getColumn(0).getString()));
    return names;
}

// A store of another application or of another version is refused, never
// altered.
void checkSchema(SQLite::Database& db)
{
    const auto unknown = [](const QString& detail) {
        return StoreError(QStringLiteral("El almacén tiene un esquema desconocido (%1).").arg(detail));
    };
    const int userVersion = db.execAndGet("PRAGMA user_version").getInt();
    if (userVersion != PersistenceSchema::versionMajor)
        throw unknown(QStringLiteral("versión %1").arg(userVersion));
    if (!db.tableExists("StoreMetadata"))
        throw unknown(QStringLiteral("sin metadatos"));
    const QString version = metadataValue(db, "schemaVersion");
    const QString configuration = metadataValue(db, "configuration");
    if (version != PersistenceSchema::versionText() || configuration != PersistenceSchema::configurationName())
        throw unknown(QStringLiteral("versión %1, configuración %2").arg(version, configuration));
    // Past this point the store says it is ours, of this version: a table
    // that is missing or laid out otherwise was lost or damaged since.
    for (RecordType type : PersistenceSchema::models()) {
        const QString table = PersistenceSchema::tableName(type);
        if (existingColumns(db, table) != PersistenceSchema::columnNames(type))
            throw StoreError(QStringLiteral("El almacén está incompleto o dañado (%1).").arg(table), std::nullopt,
                             true);
    }
}

bool isEmptyDatabase(SQLite::Database& db)
{
    return db.execAndGet("SELECT count(*) FROM sqlite_schema").getInt() == 0
           && db.execAndGet("PRAGMA user_version").getInt() == 0;
}

// Runs SQLite's quick check for at most `budget`. Only damage it finds
// refuses the store; a check cut short by the budget accepts it. The check
// is one long step of SQLite's engine, so it is stopped from a watch thread.
void checkIntegrity(SQLite::Database& db, std::chrono::milliseconds budget)
{
    sqlite3* handle = db.getHandle();
    sqlite3_stmt* raw = nullptr;
    const int prepared = sqlite3_prepare_v2(handle, "PRAGMA quick_check(1)", -1, &raw, nullptr);
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> statement(raw, sqlite3_finalize);

    // Started right before the step: an interrupt while no statement runs is lost.
    // `done` is also atomic: the check after a timed-out wait must never be
    // a plain read racing the main thread's write.
    std::mutex mutex;
    std::condition_variable finished;
    std::atomic<bool> done = false;
    std::thread watch([&] {
        std::unique_lock lock(mutex);
        if (!finished.wait_for(lock, budget, [&] { return done.load(); }))
            sqlite3_interrupt(handle);
    });
    const auto stopWatch = qScopeGuard([&] {
        {
            const std::lock_guard lock(mutex);
            done = true;
        }
        finished.notify_one();
        watch.join();
    });

    const int step = prepared == SQLITE_OK ? sqlite3_step(raw) : prepared;
    if (step == SQLITE_INTERRUPT)
        return;
    if (step != SQLITE_ROW)
        throw StoreError::lastFailureOf(handle);
    const QString verdict = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(raw, 0)));
    if (verdict != QLatin1String("ok")) {
        // SQLite tells the damage in English, and in terms of its pages: a
        // text for the log, not for the window.
        Log::persistence().error(u"Comprobación del almacén: %{public}s", {verdict});
        throw StoreError(QStringLiteral("El archivo del almacén está dañado."));
    }
}

// Whether SQLite would take anything from the log at `walPath`: one too
// short for a header, or whose header names no log format or an impossible
// page size, is discarded when the store is next written. Read through a
// read-only index, such a log sends SQLite into its retry loop, about ten
// seconds of waiting before it gives up with "locking protocol".
bool hasReadableLogHeader(const QString& walPath)
{
    QFile wal(walPath);
    if (!QFileInfo(walPath).isFile() || !wal.open(QIODevice::ReadOnly))
        return true;  // left to SQLite, which reports why it cannot read it
    const QByteArray header = wal.read(32);
    if (header.size() < 32)
        return false;
    constexpr quint32 logMagic = 0x377f0682;  // the low bit only tells the checksums' byte order
    const quint32 pageSize = bigEndian32(header, 8);
    const bool powerOfTwo = pageSize != 0 && (pageSize & (pageSize - 1)) == 0;
    return (bigEndian32(header, 0) & ~1u) == logMagic && powerOfTwo && pageSize >= 512 && pageSize <= 65536;
}

// How to open an existing store without changing any of its files. With a
// write-ahead log, the log's index is read without writing to "-shm"; with
// no log, an empty one or one SQLite discards, the file alone is the whole
// store. A log without its index leaves SQLite no way but to build one, so
// only then is "-shm" created, as opening the store for writing would.
std::string readOnlyURI(const QString& filePath)
{
    const QFileInfo wal(filePath + QStringLiteral("-wal"));
    const QFileInfo shm(filePath + QStringLiteral("-shm"));
    QString options = QStringLiteral("mode=ro");
    if (!wal.exists() || wal.size() == 0 || !hasReadableLogHeader(wal.filePath()))
        options += QStringLiteral("&immutable=1");
    else if (shm.exists())
        options += QStringLiteral("&readonly_shm=1");
    const QByteArray path = QUrl::toPercentEncoding(QFileInfo(filePath).absoluteFilePath(), "/");
    return "file:" + path.toStdString() + "?" + options.toStdString();
}

// SQLite would create "-wal" and "-shm" with the mode of a read-only file,
// and every save would fail; a store that cannot be written is refused
// before any of that happens.
void checkWritable(const QString& filePath)
{
    // The errno of the check, 0 when `path` may be used so.
    const auto refusal = [](const QString& path, int mode) {
        return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), mode, AT_EACCESS) == 0 ? 0 : errno;
    };
    const QFileInfo info(filePath);
    if (const int error = refusal(info.absolutePath(), W_OK | X_OK))
        throw StoreError(QStringLiteral("No se puede escribir en la carpeta del almacén (%1): %2")
                             .arg(FailureReason::ofErrno(error), info.absolutePath()));
    for (const QLatin1String suffix : {QLatin1String(""), QLatin1String("-wal"), QLatin1String("-shm")}) {
        const QString path = filePath + suffix;
        if (!QFileInfo::exists(path))
            continue;
        if (const int error = refusal(path, R_OK | W_OK))
            throw StoreError(QStringLiteral("No se puede escribir en el archivo del almacén (%1): %2")
                                 .arg(FailureReason::ofErrno(error), path));
    }
}

void createSchema(SQLite::Database& db)
{
    SQLite::Transaction transaction(db);
    for (const QString& statement : PersistenceSchema::creationStatements())
        db.exec(statement.toStdString());
    transaction.commit();
}

void prepare(SQLite::Database& db, bool inMemory)
{
    db.setBusyTimeout(busyTimeoutMs);
    if (isEmptyDatabase(db)) {
        if (!inMemory) {
            // Larger pages suit a history read and purged in long runs.
            db.exec("PRAGMA page_size = 16384");
            const std::string mode = db.execAndGet("PRAGMA journal_mode = WAL").getString();
            if (mode != "wal")
                throw StoreError(QStringLiteral("El almacén no admite el registro de escritura anticipada."));
        }
        createSchema(db);
    } else {
        checkSchema(db);
        if (!inMemory)
            db.execAndGet("PRAGMA journal_mode = WAL");
    }
    db.exec("PRAGMA foreign_keys = ON");
    // A process that dies loses nothing committed in WAL mode at this level;
    // only a power cut may lose the last commits, never the file's integrity.
    db.exec("PRAGMA synchronous = NORMAL");
    db.exec("PRAGMA cache_size = -16384");
    // History reads stream long runs of pages; mapping the file spares a copy
    // of each page through the page cache.
    if (!inMemory)
        db.exec("PRAGMA mmap_size = 268435456");
}

}  // namespace

StoreContainer::StoreContainer(QString filePath, std::unique_ptr<StoreContext> context)
    : m_filePath(std::move(filePath)), m_context(std::move(context))
{}

StoreContainer::~StoreContainer() = default;

void StoreContainer::examine(const QString& filePath)
{
    checkFileHeader(filePath);
    if (QFileInfo(filePath).size() == 0)
        return;  // nothing stored yet
    try {
        SQLite::Database db(readOnlyURI(filePath), SQLite::OPEN_READONLY | SQLite::OPEN_URI | SQLite::OPEN_NOMUTEX);
        db.setBusyTimeout(busyTimeoutMs);
        if (isEmptyDatabase(db))
            return;
        checkSchema(db);
        checkIntegrity(db, integrityCheckBudget);
    } catch (const SQLite::Exception& error) {
        throw StoreError::opening(error, filePath);
    }
}

std::unique_ptr<StoreContainer> StoreContainer::open(const QString& filePath)
{
    const QFileInfo info(filePath);
    if (!QDir().mkpath(info.absolutePath()))
        throw StoreError(QStringLiteral("No se pudo crear la carpeta del almacén: %1").arg(info.absolutePath()));
    checkWritable(filePath);
    if (info.exists())
        examine(filePath);
    std::unique_ptr<SQLite::Database> db;
    try {
        db = std::make_unique<SQLite::Database>(QFile::encodeName(filePath).toStdString(),
                                                SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE | SQLite::OPEN_NOMUTEX);
    } catch (const SQLite::Exception& error) {
        throw StoreError::opening(error, filePath);
    }
    try {
        prepare(*db, false);
    } catch (const SQLite::Exception& error) {
        // Asked while the connection is open: only it knows the errno of the
        // write that failed (a full disk shows as an I/O error of the log
        // or its index), and the file asked afterwards would open fine.
        throw StoreError::of(error, db->getHandle());
    }
    return std::unique_ptr<StoreContainer>(
        new StoreContainer(info.absoluteFilePath(), std::make_unique<StoreContext>(std::move(db))));
}

std::unique_ptr<StoreContainer> StoreContainer::openInMemory()
{
    try {
        auto db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE
                                                                     | SQLite::OPEN_NOMUTEX);
        prepare(*db, true);
        return std::unique_ptr<StoreContainer>(
            new StoreContainer(QString(), std::make_unique<StoreContext>(std::move(db))));
    } catch (const SQLite::Exception& error) {
        throw StoreError::of(error);
    }
}
