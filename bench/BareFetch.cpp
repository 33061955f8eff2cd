/*
 * Reads a store through one prepared statement on a read-only connection of its own. The
 * constructor does all the set-up, so run() only rebinds, steps through the rows and counts them.
 * runDevice90Days() fixes the range to the generated store and checks the count, and
 * addLoadRowCounters() sets a load's speed against such a read.
 */
#include "BareFetch.h"

#include "LargeHistoryStore.h"

#include "Data/SampleColumns.h"

#include <sqlite3.h>

#include <stdexcept>
#include <string>

BareFetch::BareFetch(const QString& path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr)
        != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails, and no destructor runs after a
        // constructor throws, so it is closed here.
        sqlite3_close(m_db);
        throw std::runtime_error("cannot open the store");
    }
    sqlite3_exec(m_db, "PRAGMA cache_size = -16384; PRAGMA mmap_size = 268435456", nullptr, nullptr, nullptr);
    const std::string sql = "SELECT " + SampleColumns::columnList()
                            + " FROM SampleRecord WHERE timestamp >= ? AND timestamp <= ? AND deviceKey = ? ORDER "
                              "BY timestamp, sequence";
    if (sqlite3_prepare_v2(m_db, sql.c_str(), -1, &m_statement, nullptr) != SQLITE_OK) {
        // The message belongs to the connection, so it is copied into the exception before the
        // close.
        const std::runtime_error error(sqlite3_errmsg(m_db));
        sqlite3_close(m_db);
        throw error;
    }
}

BareFetch::~BareFetch()
{
    // Statement first: sqlite3_close() refuses a connection with an unfinalized one.
    sqlite3_finalize(m_statement);
    sqlite3_close(m_db);
}

qint64 BareFetch::run(qint64 from, qint64 to, const char* key)
{
    // A statement already stepped takes no new bindings until it is reset.
    sqlite3_reset(m_statement);
    sqlite3_bind_int64(m_statement, 1, from);
    sqlite3_bind_int64(m_statement, 2, to);
    // SQLITE_STATIC makes no copy, so key must stay valid while the rows are stepped.
    sqlite3_bind_text(m_statement, 3, key, -1, SQLITE_STATIC);
    qint64 rows = 0;
    double sum = 0;
    std::size_t textBytes = 0;
    const int columns = sqlite3_column_count(m_statement);
    while (sqlite3_step(m_statement) == SQLITE_ROW) {
        ++rows;
        // One library call for the column, then the value's own accessors.
        for (int c = 0; c < columns; ++c) {
            sqlite3_value* value = sqlite3_column_value(m_statement, c);
            switch (sqlite3_value_type(value)) {
            case SQLITE_INTEGER: sum += double(sqlite3_value_int64(value)); break;
            case SQLITE_FLOAT: sum += sqlite3_value_double(value); break;
            case SQLITE_TEXT:
                benchmark::DoNotOptimize(sqlite3_value_text(value));
                textBytes += std::size_t(sqlite3_value_bytes(value));
                break;
            default: break;
            }
        }
    }
    benchmark::DoNotOptimize(sum);
    benchmark::DoNotOptimize(textBytes);
    return rows;
}

qint64 BareFetch::runDevice90Days()
{
    using namespace LargeHistoryStore;
    // Both bounds are inclusive, hence the - 1; 90 days of 2,880 samples make 259,200 rows.
    const qint64 rows = run(start, start + days * dayMs - 1, "mac.internal");
    if (rows != days * samplesPerDevicePerDay)
        throw std::runtime_error("unexpected sample count");
    return rows;
}

void addLoadRowCounters(benchmark::State& state, qint64 rowsPerLoad, double fastestLoadSeconds, qint64 bareRows,
                        double fastestBareSeconds)
{
    state.counters["rows"] = double(rowsPerLoad);
    state.counters["rowsPerSecond"] = benchmark::Counter(double(rowsPerLoad) * double(state.iterations()),
                                                         benchmark::Counter::kIsRate);
    // 259,200 rows in 0.2 s against the same rows in 0.1 s give a ratio of 0.5. Both times must be
    // above zero.
    const double loadRate = double(rowsPerLoad) / fastestLoadSeconds;
    const double bareRate = double(bareRows) / fastestBareSeconds;
    state.counters["bareRowsRatio"] = loadRate / bareRate;
}
