#pragma once

// The store's read through the bare SQLite C API: one prepared statement over
// the same rows and columns as the repository's, on a connection set up as
// the store's, every column read and nothing kept. What the repository can
// reach at best, and so the yardstick of every load that reads the store.

#include <benchmark/benchmark.h>

#include <QString>

struct sqlite3;
struct sqlite3_stmt;

class BareFetch {
public:
    explicit BareFetch(const QString& path);
    ~BareFetch();
    BareFetch(const BareFetch&) = delete;
    BareFetch& operator=(const BareFetch&) = delete;

    // The number of rows read.
    qint64 run(qint64 from, qint64 to, const char* key);
    // BM_FetchDevice90DaysBare's read: this Mac's 90 days on the full store.
    qint64 runDevice90Days();

private:
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_statement = nullptr;
};

// A screen's load set against the bare read, each timed as the fastest of
// passes taken in turns within one run, so that a change in the machine's
// load does not show in the ratio: rows (read by one load), rowsPerSecond
// (over the timed loop, by the wall clock) and bareRowsRatio (the load's
// rows per second over the bare read's).
void addLoadRowCounters(benchmark::State& state, qint64 rowsPerLoad, double fastestLoadSeconds, qint64 bareRows,
                        double fastestBareSeconds);
