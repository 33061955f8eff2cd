#pragma once

#include <QString>

// Why reading or writing a file or the store failed, worded to follow a
// note such as "No se pudo exportar: ". Always Spanish, whatever the
// process's locale or the library's own text: the known causes by name, any
// other as a general sentence with its code. Never empty.
namespace FailureReason {

// From an errno value; 0, when the failing call's errno was lost, gives a
// plain Spanish text rather than a misleading one.
QString ofErrno(int error);

// From an SQLite result code, primary or extended; a negative code is a
// failure of the SQLite wrapper itself. `systemError` is the errno SQLite
// saw (sqlite3_system_errno); it is trusted only for the codes SQLite
// records it with, failed opens and I/O errors. `engineMessage`
// (sqlite3_errmsg) is never shown: the engine's texts are English, and a
// trigger's RAISE carries whatever words the store file holds; it only
// tells a missing table or column from other statement errors.
QString ofSqlite(int resultCode, int systemError, const QString& engineMessage);

// Whether an SQLite failure says the store file itself is damaged or lacks
// part of its schema, rather than that the disk, the system or the moment
// refused: such a store stays so until it is repaired.
bool meansDamage(int resultCode, const QString& engineMessage);

}  // namespace FailureReason
