#pragma once

#include "Data/SampleColumns.h"
#include "Data/StoreStatements.h"

#include <QStringEncoder>

#include <array>
#include <string>

namespace SQLite {
class Database;
}

class SampleRecord;

// The insert of samples, the one write that runs thousands of times per
// save: texts are encoded into buffers kept between rows and bound without
// a further copy.
class SampleInsert {
public:
    explicit SampleInsert(SQLite::Database& database);

    // Writes one sample and returns the sequence it was stored with: 0,
    // unless the device already has a sample at the same millisecond.
    // Throws StoreError.
    qint64 write(const SampleRecord& sample);

private:
    // The result of the step: SQLITE_DONE when the row was written.
    int run(const SampleRecordValues& values, qint64 sequence);
    void text(int index, const QString& value);
    void number(int index, const std::optional<double>& value);

    SQLite::Database& m_database;
    StoreStatements::RawStatement m_statement;
    QStringEncoder m_encoder{QStringEncoder::Utf8, QStringConverter::Flag::Stateless};
    std::array<std::string, SampleColumns::all.size() + 1> m_buffers;  // by bind index
};
