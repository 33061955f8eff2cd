#pragma once

#include "Domain/Models/Timestamp.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace SQLite {
class Column;
class Statement;
}  // namespace SQLite

// Reads a row's columns in turn from `first` on, each back from its stored
// form. Whatever another program stored reads as a value of the right type:
// a text or a blob in a number's column reads as no number, an unreadable
// UUID as the null id.
class ColumnReader {
public:
    ColumnReader(const SQLite::Statement& statement, int first) : m_statement(statement), m_index(first) {}

    QString text();
    std::optional<QString> optionalText();
    std::optional<double> number();
    Timestamp time();
    std::optional<Timestamp> optionalTime();
    // Any spelling of a UUID; the null id names no record.
    QUuid uuid();
    std::optional<QUuid> optionalUuid();
    bool boolean();
    std::optional<QByteArray> blob();
    void skip() { ++m_index; }

private:
    SQLite::Column column();

    const SQLite::Statement& m_statement;
    int m_index;
};
