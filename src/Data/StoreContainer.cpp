#include "Data/StoreContainer.h"

#include "Data/PersistenceSchema.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"

#include <SQLiteCpp/SQLiteCpp.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

constexpr int busyTimeoutMs = 2000;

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
    if (!file.open(QIODevice::ReadOnly))
        throw StoreError(QStringLiteral("No se puede leer el archivo del almacén: %1").arg(file.errorString()));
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
    for (RecordType type : PersistenceSchema::models()) {
        const QString table = PersistenceSchema::tableName(type);
        if (existingColumns(db, table) != PersistenceSchema::columnNames(type))
            throw unknown(table);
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
    const int objects = db.execAndGet("SELECT count(*) FROM sqlite_schema").getInt();
    if (objects == 0 && db.execAndGet("PRAGMA user_version").getInt() == 0) {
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

} // namespace

StoreContainer::StoreContainer(QString filePath, std::unique_ptr<StoreContext> context)
    : m_filePath(std::move(filePath)), m_context(std::move(context))
{
}

StoreContainer::~StoreContainer() = default;

std::unique_ptr<StoreContainer> StoreContainer::open(const QString& filePath)
{
    checkFileHeader(filePath);
    const QFileInfo info(filePath);
    if (!QDir().mkpath(info.absolutePath()))
        throw StoreError(QStringLiteral("No se pudo crear la carpeta del almacén: %1").arg(info.absolutePath()));
    try {
        auto db = std::make_unique<SQLite::Database>(QFile::encodeName(filePath).toStdString(),
                                                     SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE
                                                         | SQLite::OPEN_NOMUTEX);
        prepare(*db, false);
        return std::unique_ptr<StoreContainer>(
            new StoreContainer(info.absoluteFilePath(), std::make_unique<StoreContext>(std::move(db))));
    } catch (const SQLite::Exception& error) {
        throw StoreError(QString::fromUtf8(error.what()));
    }
}

std::unique_ptr<StoreContainer> StoreContainer::openInMemory()
{
    try {
        auto db = std::make_unique<SQLite::Database>(":memory:", SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE
                                                                     | SQLite::OPEN_NOMUTEX);
        prepare(*db, true);
        return std::unique_ptr<StoreContainer>(new StoreContainer(QString(), std::make_unique<StoreContext>(std::move(db))));
    } catch (const SQLite::Exception& error) {
        throw StoreError(QString::fromUtf8(error.what()));
    }
}
