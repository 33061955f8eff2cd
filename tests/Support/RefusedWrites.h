#pragma once

#include <QString>

#include <SQLiteCpp/SQLiteCpp.h>

#include <string>

// Makes a store file refuse one kind of write to one table, as a failing
// disk would: the save that tries it fails, worded as any refused change
// whatever the trigger says, and the table keeps what it held.
inline void refuseWrites(const QString& storePath, const std::string& table, const std::string& write)
{
    SQLite::Database db(storePath.toStdString(), SQLite::OPEN_READWRITE);
    db.exec("CREATE TRIGGER refuse_" + write + "_" + table + " BEFORE " + write + " ON " + table
            + " BEGIN SELECT RAISE(ABORT, 'disco averiado'); END");
}
