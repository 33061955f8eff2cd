/*
 * Writes samples through one prepared insert that is reset and bound again for each row. A row is
 * first tried with sequence 0, and a free sequence is looked up only after a key conflict, so the
 * usual sample costs a single step. Binding walks SampleColumns::all, where the type of each
 * column's field pointer picks the bind call.
 */
#include "Data/SampleInsert.h"

#include "Data/Overloaded.h"
#include "Data/SampleRecord.h"
#include "Data/StoreError.h"

#include <SQLiteCpp/Database.h>
#include <SQLiteCpp/Statement.h>
#include <sqlite3.h>

#include <variant>

SampleInsert::SampleInsert(SQLite::Database& database)
    : m_database(database),
      m_statement(StoreStatements::prepare(database.getHandle(), StoreStatements::insertSql(RecordType::sample)))
{}

qint64 SampleInsert::write(const SampleRecord& sample)
{
    sqlite3* db = m_database.getHandle();
    int result = run(sample.values(), 0);
    if (result == SQLITE_DONE)
        return 0;
    // The key is the table's only uniqueness rule.
    const int code = sqlite3_extended_errcode(db);
    // Any other failure is thrown here, before another statement on the connection can replace its
    // error.
    if (code != SQLITE_CONSTRAINT_PRIMARYKEY && code != SQLITE_CONSTRAINT_UNIQUE)
        throw StoreError::lastFailureOf(db);
    // Another sample of the device at the same millisecond: take the next sequence.
    SQLite::Statement last(m_database, "SELECT max(sequence) FROM SampleRecord WHERE deviceKey = ? AND timestamp = ?");
    last.bind(1, sample.deviceKey().toStdString());
    last.bind(2, static_cast<int64_t>(toMSecs(sample.timestamp())));
    last.executeStep();
    // With sequences 0 and 1 already stored at that millisecond, max gives 1 and this row gets 2.
    const qint64 sequence = last.getColumn(0).getInt64() + 1;
    result = run(sample.values(), sequence);
    if (result != SQLITE_DONE)
        throw StoreError::lastFailureOf(db);
    return sequence;
}

int SampleInsert::run(const SampleRecordValues& v, qint64 sequence)
{
    sqlite3_stmt* s = m_statement.get();
    // SQLite refuses new bindings on a stepped statement until it is reset. The reset returns the
    // previous step's error again, which write has already handled.
    sqlite3_reset(s);
    for (const auto& column : SampleColumns::all) {
        const int index = SampleColumns::indexOf(column.column) + 1;
        std::visit(
            Overloaded{[&](std::monostate) { sqlite3_bind_int64(s, index, sequence); },
                       [&](Timestamp SampleRecordValues::*member) { sqlite3_bind_int64(s, index, toMSecs(v.*member)); },
                       [&](QString SampleRecordValues::*member) { text(index, v.*member); },
                       [&](std::optional<double> SampleRecordValues::*member) { number(index, v.*member); }},
            column.field);
    }
    return sqlite3_step(s);
}

void SampleInsert::text(int index, const QString& value)
{
    std::string& buffer = m_buffers[std::size_t(index)];
    // requiredSpace is an upper bound, so the bound length comes from the end pointer and not from
    // the buffer's size.
    buffer.resize(std::size_t(m_encoder.requiredSpace(value.size())));
    const char* end = m_encoder.appendToBuffer(buffer.data(), value);
    // SQLITE_STATIC lets SQLite read the buffer in place: each index needs its own, unchanged
    // until the step has run.
    sqlite3_bind_text(m_statement.get(), index, buffer.data(), int(end - buffer.data()), SQLITE_STATIC);
}

void SampleInsert::number(int index, const std::optional<double>& value)
{
    if (value)
        sqlite3_bind_double(m_statement.get(), index, *value);
    else
        sqlite3_bind_null(m_statement.get(), index);
}
