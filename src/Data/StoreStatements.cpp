#include "Data/StoreStatements.h"

#include "Data/PersistenceSchema.h"
#include "Data/StoreError.h"

#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <QStringList>

namespace StoreStatements {

namespace {

// A record's own id is written once, when it is inserted. Another program
// may have stored it in another spelling (case, braces) or unreadable;
// writing it anew would cut it off from the ports that name it, or clash
// with another unreadable one.
bool isWrittenOnce(RecordType type, const QString& column)
{
    return (type == RecordType::device || type == RecordType::charger) && column == QLatin1String("id");
}

// What a column is set to from its bound value, parameter `number`. A port
// names its charger by the text the charger's id is stored under, whatever
// its spelling, so that the store's own reference check accepts it.
QString valueOf(RecordType type, const QString& column, int number)
{
    const QString value = QStringLiteral("?%1").arg(number);
    if (type != RecordType::portAssignment || column != QLatin1String("charger"))
        return value;
    return QStringLiteral("coalesce((SELECT id FROM ChargerRecord"
                          " WHERE upper(replace(replace(id, '{', ''), '}', '')) = %1 ORDER BY id = %1 DESC LIMIT 1),"
                          " %1)")
        .arg(value);
}

}  // namespace

std::string tableOf(RecordType type) { return PersistenceSchema::tableName(type).toStdString(); }

std::string columnList(RecordType type)
{
    return PersistenceSchema::columnNames(type).join(QStringLiteral(", ")).toStdString();
}

std::string insertSql(RecordType type)
{
    const auto columns = PersistenceSchema::columnNames(type);
    QStringList values;
    for (qsizetype i = 0; i < columns.size(); ++i)
        values.append(valueOf(type, columns[i], int(i) + 1));
    return "INSERT INTO " + tableOf(type) + " (" + columnList(type) + ") VALUES ("
           + values.join(QStringLiteral(", ")).toStdString() + ")";
}

// A column written once is left out, its parameter bound and unused.
std::string updateSql(RecordType type)
{
    const auto columns = PersistenceSchema::columnNames(type);
    QStringList assignments;
    for (qsizetype i = 0; i < columns.size(); ++i) {
        if (!isWrittenOnce(type, columns[i]))
            assignments.append(columns[i] + QStringLiteral(" = ") + valueOf(type, columns[i], int(i) + 1));
    }
    return "UPDATE " + tableOf(type) + " SET " + assignments.join(QStringLiteral(", ")).toStdString()
           + " WHERE rowid = ?" + std::to_string(columns.size() + 1);
}

std::string selectSql(RecordType type)
{
    return std::string(type == RecordType::sample ? "SELECT 0, " : "SELECT rowid, ") + columnList(type) + " FROM "
           + tableOf(type);
}

std::string whereClause(const std::string& condition)
{
    return condition.empty() ? std::string() : " WHERE " + condition;
}

// The newest are picked by their row ids alone: sorting whole rows to keep
// a few of them costs several times more on a long log.
std::string alertSelectSql(const std::string& condition, bool newestFirst)
{
    if (!newestFirst)
        return selectSql(RecordType::alertEvent) + whereClause(condition) + " ORDER BY rowid LIMIT ?";
    const std::string order = " ORDER BY timestamp DESC, rowid";
    return selectSql(RecordType::alertEvent) + " WHERE rowid IN (SELECT rowid FROM " + tableOf(RecordType::alertEvent)
           + whereClause(condition) + order + " LIMIT ?)" + order;
}

SqlCondition conditionFor(const SamplePredicate& predicate)
{
    SqlCondition condition;
    QStringList parts;
    if (predicate.notBefore) {
        parts.append(QStringLiteral("timestamp >= ?"));
        condition.values.emplace_back(toMSecs(*predicate.notBefore));
    }
    if (predicate.notAfter) {
        parts.append(QStringLiteral("timestamp <= ?"));
        condition.values.emplace_back(toMSecs(*predicate.notAfter));
    }
    if (predicate.before) {
        parts.append(QStringLiteral("timestamp < ?"));
        condition.values.emplace_back(toMSecs(*predicate.before));
    }
    if (predicate.deviceKey) {
        parts.append(QStringLiteral("deviceKey = ?"));
        condition.values.emplace_back(predicate.deviceKey->toStdString());
    }
    condition.text = parts.join(QStringLiteral(" AND ")).toStdString();
    return condition;
}

void bindCondition(SQLite::Statement& statement, const SqlCondition& condition)
{
    int index = 1;
    for (const auto& value : condition.values) {
        if (const auto* number = std::get_if<qint64>(&value))
            statement.bind(index++, static_cast<int64_t>(*number));
        else
            statement.bind(index++, std::get<std::string>(value));
    }
}

void bindCondition(sqlite3_stmt* statement, const SqlCondition& condition)
{
    int index = 1;
    for (const auto& value : condition.values) {
        if (const auto* number = std::get_if<qint64>(&value)) {
            sqlite3_bind_int64(statement, index++, *number);
        } else {
            const auto& text = std::get<std::string>(value);
            sqlite3_bind_text(statement, index++, text.data(), int(text.size()), SQLITE_TRANSIENT);
        }
    }
}

void StatementDeleter::operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }

RawStatement prepare(sqlite3* db, const std::string& sql)
{
    sqlite3_stmt* prepared = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), int(sql.size()), &prepared, nullptr) != SQLITE_OK)
        throw StoreError::lastFailureOf(db);
    return RawStatement(prepared);
}

}  // namespace StoreStatements
