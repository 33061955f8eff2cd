#pragma once

#include <QString>

// Why reading or writing a file or the store failed, worded to follow a
// note such as "No se pudo exportar: ". The common causes are named in
// Spanish; any other gets the system's own text. Never empty.
namespace FailureReason {

// From an errno value; 0, when the failing call's errno was lost, gives a
// plain Spanish text rather than a misleading one.
QString ofErrno(int error);

// From an SQLite result code, primary or extended. `systemError` is the
// errno SQLite saw (sqlite3_system_errno); it is trusted only for the codes
// SQLite records it with, failed opens and I/O errors. `engineMessage`
// (sqlite3_errmsg) words the uncommon causes; without one, the code's text.
QString ofSqlite(int resultCode, int systemError, const QString& engineMessage);

}  // namespace FailureReason
