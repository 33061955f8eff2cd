#pragma once

#include "Domain/Models/Timestamp.h"

#include <QByteArray>
#include <QString>
#include <QUuid>

#include <optional>

namespace SQLite {
class Statement;
}

// Binds a record's values to a statement's parameters in turn, from ?1 on,
// each in its stored form: times as milliseconds, identifiers as upper-case
// UUID text, flags as 0 or 1, absent values as NULL.
class ColumnBinder {
public:
    explicit ColumnBinder(SQLite::Statement& statement) : m_statement(statement) {}

    void text(const QString& value);
    void text(const std::optional<QString>& value);
    void number(std::optional<double> value);
    void time(Timestamp value);
    void time(std::optional<Timestamp> value);
    void uuid(const QUuid& value);
    void uuid(const std::optional<QUuid>& value);
    void boolean(bool value);
    void blob(const std::optional<QByteArray>& value);
    void integer(qint64 value);

private:
    void null();

    SQLite::Statement& m_statement;
    int m_index = 1;
};
