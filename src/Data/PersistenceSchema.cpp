/*
 * Holds the table layout as data and derives table names, column lists and the SQL that creates
 * the store from it. A table's columns stand in the order in which RecordMapper binds and reads
 * their values, so a column added or moved here needs the same change there. Samples are the
 * exception on reading: their columns come from SampleColumns, which the mapper walks as well.
 */
#include "Data/PersistenceSchema.h"

#include "Data/SampleColumns.h"
#include "Data/StoreContainer.h"

#include <QDir>
#include <QStandardPaths>

namespace {

struct ColumnDefinition {
    const char* name;
    const char* declaration;  // type and constraints
};

struct TableDefinition {
    RecordType type;
    const char* name;
    QList<ColumnDefinition> columns;
    // When set, it takes the place of the parenthesis that closes the column list, so it must
    // bring its own.
    const char* tail = "";  // table constraints and options
};

QList<ColumnDefinition> sampleColumns()
{
    QList<ColumnDefinition> columns;
    // The primary key in the table's tail names deviceKey, timestamp and sequence, so this list
    // has to keep columns with those names.
    for (const auto& definition : SampleColumns::all)
        columns.append(ColumnDefinition{definition.name, definition.declaration});
    return columns;
}

// Times are INTEGER milliseconds since 1970 UTC, identifiers upper-case UUID
// text, enumerations their stored forms. Integral REAL values are kept as
// small integers on disk by SQLite, so whole percentages cost one byte.
const QList<TableDefinition>& tables()
{
    // The entries must follow the order of the RecordType enumerators, because table() uses the
    // enumerator's value as the index. Built once, on first use, so references into the list stay
    // valid afterwards. The cascade from ChargerRecord to its port assignments works only on
    // connections where SQLite's foreign key enforcement is switched on.
    static const QList<TableDefinition> definitions{
        {RecordType::device,
         "DeviceRecord",
         {{"id", "TEXT NOT NULL UNIQUE"},
          {"name", "TEXT NOT NULL"},
          {"manufacturer", "TEXT NOT NULL"},
          {"model", "TEXT NOT NULL"},
          {"categoryRaw", "TEXT NOT NULL"},
          {"sourceKey", "TEXT"},
          {"notes", "TEXT NOT NULL"},
          {"symbolName", "TEXT"},
          {"manualBatteryLevel", "REAL"},
          {"manualUpdatedAt", "INTEGER"},
          {"capacitymAh", "REAL"},
          {"capacityWh", "REAL"},
          {"maxOutputWatts", "REAL"},
          {"portsDescription", "TEXT NOT NULL"},
          {"createdAt", "INTEGER NOT NULL"},
          {"lastSeenAt", "INTEGER"}}},
        {RecordType::charger,
         "ChargerRecord",
         {{"id", "TEXT NOT NULL UNIQUE"},
          {"name", "TEXT NOT NULL"},
          {"profileID", "TEXT NOT NULL"},
          {"genericSpecData", "BLOB"},
          {"createdAt", "INTEGER NOT NULL"}}},
        {RecordType::portAssignment,
         "PortAssignmentRecord",
         {{"portID", "TEXT NOT NULL"},
          {"deviceID", "TEXT"},
          {"estimatedWatts", "REAL"},
          {"charger", "TEXT REFERENCES ChargerRecord(id) ON DELETE CASCADE"}}},
        {RecordType::sample, "SampleRecord", sampleColumns(),
         // Kept in device and time order: the primary key is the index on
         // (deviceKey, timestamp), and one device's history is read as one
         // contiguous run. `sequence` only separates samples of one device
         // stamped at the same millisecond.
         ", PRIMARY KEY (deviceKey, timestamp, sequence)) WITHOUT ROWID"},
        {RecordType::alertEvent,
         "AlertEventRecord",
         {{"timestamp", "INTEGER NOT NULL"},
          {"kindRaw", "TEXT NOT NULL"},
          {"deviceKey", "TEXT NOT NULL"},
          {"deviceName", "TEXT NOT NULL"},
          {"message", "TEXT NOT NULL"},
          {"isRead", "INTEGER NOT NULL"}}},
    };
    return definitions;
}

// RecordType::sample has the value 3 and so finds the fourth entry. A new enumerator needs its
// entry at the matching place, or this reads past the list or finds another table.
const TableDefinition& table(RecordType type) { return tables()[static_cast<qsizetype>(type)]; }

}  // namespace

namespace PersistenceSchema {

QString versionText() { return QStringLiteral("%1.%2.%3").arg(versionMajor).arg(versionMinor).arg(versionPatch); }

// Names the store's directory and its file as well as the metadata entry, so changing it makes
// storeURL() point to a different file.
QString configurationName() { return QStringLiteral("Ohmcrest"); }

const QList<RecordType>& models()
{
    static const QList<RecordType> types{RecordType::device, RecordType::charger, RecordType::portAssignment,
                                         RecordType::sample, RecordType::alertEvent};
    return types;
}

QString tableName(RecordType type) { return QString::fromLatin1(table(type).name); }

QStringList columnNames(RecordType type)
{
    QStringList names;
    for (const auto& column : table(type).columns)
        names.append(QString::fromLatin1(column.name));
    return names;
}

// Meant for an empty database only: no statement says IF NOT EXISTS, so running them over an
// existing store fails at the first table.
QStringList creationStatements()
{
    QStringList statements;
    for (RecordType type : models()) {
        const auto& definition = table(type);
        QStringList columns;
        // Passing both strings to one arg() call substitutes them in a single pass, so a percent
        // sign in a name or declaration would not be taken for a placeholder.
        for (const auto& column : definition.columns)
            columns.append(
                QStringLiteral("%1 %2").arg(QLatin1StringView(column.name), QLatin1StringView(column.declaration)));
        const QString tail = *definition.tail ? QString::fromLatin1(definition.tail) : QStringLiteral(")");
        // The pattern leaves the parenthesis open for the tail to close. ChargerRecord becomes
        // "CREATE TABLE ChargerRecord (id TEXT NOT NULL UNIQUE, ..., createdAt INTEGER NOT NULL)",
        // while SampleRecord goes on with its primary key before the closing one.
        statements.append(QStringLiteral("CREATE TABLE %1 (%2%3")
                              .arg(QLatin1StringView(definition.name), columns.join(QStringLiteral(", ")), tail));
    }
    // The primary key starts with deviceKey, so it cannot serve a search by time across all
    // devices; this index does.
    statements.append(QStringLiteral("CREATE INDEX SampleRecord_timestamp ON SampleRecord (timestamp)"));
    statements.append(
        QStringLiteral("CREATE TABLE StoreMetadata (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL)"));
    // The values go into the SQL text unescaped, which works because both are fixed texts without
    // quotes.
    statements.append(QStringLiteral("INSERT INTO StoreMetadata (key, value) VALUES ('schemaVersion', '%1'), "
                                     "('configuration', '%2')")
                          .arg(versionText(), configurationName()));
    // user_version holds a single integer, so only the major version goes there: 1 for "1.0.0".
    // The full text is kept in StoreMetadata alone.
    statements.append(QStringLiteral("PRAGMA user_version = %1").arg(versionMajor));
    return statements;
}

QString storeURL()
{
    // The generic data location is $XDG_DATA_HOME, else ~/.local/share.
    const QString dataHome = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Both %1 take the same argument, giving Ohmcrest/Ohmcrest.store below the data directory.
    return QDir(dataHome).filePath(QStringLiteral("%1/%1.store").arg(configurationName()));
}

std::unique_ptr<StoreContainer> makeContainer(bool inMemory)
{
    // An in-memory store never asks for the file path.
    if (inMemory)
        return StoreContainer::openInMemory();
    return StoreContainer::open(storeURL());
}

}  // namespace PersistenceSchema
