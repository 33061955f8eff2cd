#pragma once

#include "Data/PersistentRecord.h"
#include "Data/SamplePredicate.h"

#include <QtGlobal>

#include <memory>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace SQLite {
class Statement;
}

// The statements of the store, built only from the schema's own names, so a
// column renamed there is renamed in every statement.
namespace StoreStatements {

std::string tableOf(RecordType type);
// The stored columns of `type`, comma separated, in schema order.
std::string columnList(RecordType type);

// Column i is bound as ?i+1 in both statements, so a record binds the same
// way for either; the update takes the row id as the last parameter.
std::string insertSql(RecordType type);
std::string updateSql(RecordType type);
// Column 0 is the row id; samples have none and read 0 there.
std::string selectSql(RecordType type);

// Whether an alert event is read, judged as the record reader judges it
// (the integer value of the column), whatever another program stored there.
inline constexpr const char* unreadCondition = "CAST(isRead AS INTEGER) = 0";
inline constexpr const char* readCondition = "CAST(isRead AS INTEGER) <> 0";

// " WHERE condition", or nothing for an empty condition.
std::string whereClause(const std::string& condition);

// The stored alert events that match `condition`, in row order or newest
// first, at most as many as the one bound value (-1: all).
std::string alertSelectSql(const std::string& condition, bool newestFirst);

// A sample predicate as a condition with its values, bound by position.
struct SqlCondition {
    std::string text;  // empty: no condition
    std::vector<std::variant<qint64, std::string>> values;
};

SqlCondition conditionFor(const SamplePredicate& predicate);
inline std::string whereClause(const SqlCondition& condition) { return whereClause(condition.text); }
void bindCondition(SQLite::Statement& statement, const SqlCondition& condition);
void bindCondition(sqlite3_stmt* statement, const SqlCondition& condition);

// A statement of the C interface, for the reads and writes that run per
// sample, where SQLiteCpp's per-column objects cost too much.
struct StatementDeleter {
    void operator()(sqlite3_stmt* statement) const;
};
using RawStatement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

// Throws StoreError when the statement does not compile.
RawStatement prepare(sqlite3* db, const std::string& sql);

}  // namespace StoreStatements
