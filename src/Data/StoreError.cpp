#include "Data/StoreError.h"

#include "Platform/FailureReason.h"

#include <QFile>
#include <SQLiteCpp/SQLiteCpp.h>

#include <sqlite3.h>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

StoreError reported(int code, int systemError, const QString& message)
{
    return StoreError(FailureReason::ofSqlite(code, systemError, message), code,
                      FailureReason::meansDamage(code, message));
}

int codeOf(const SQLite::Exception& error)
{
    return error.getExtendedErrorCode() >= 0 ? error.getExtendedErrorCode() : error.getErrorCode();
}

// The errno behind the connection's failed I/O `code`, 0 when none is
// known. SQLite records it for the connection only when a statement's step
// fails; a write that fails while a change commits (the log's, the file
// header's when the log is set up) leaves it with the file that failed
// alone, the log first, as most writes go there.
int systemErrorOf(sqlite3* db, int code)
{
    if (const int recorded = sqlite3_system_errno(db))
        return recorded;
    if ((code & 0xff) != SQLITE_IOERR)
        return 0;
    int error = 0;
    sqlite3_file* log = nullptr;
    // A journal kept in memory has no file control.
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_JOURNAL_POINTER, &log) == SQLITE_OK && log && log->pMethods
        && log->pMethods->xFileControl && log->pMethods->xFileControl(log, SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK
        && error != 0)
        return error;
    error = 0;
    if (sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error) == SQLITE_OK)
        return error;
    return 0;
}

// The errno of opening `filePath` to read now; 0 when it opens as a file.
// The open does not wait, so a pipe under the store's name cannot hold the
// caller.
int openError(const QString& filePath)
{
    const int descriptor = ::open(QFile::encodeName(filePath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return errno;
    struct stat status {};
    const bool folder = ::fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
    ::close(descriptor);
    return folder ? EISDIR : 0;
}

}  // namespace

StoreError StoreError::lastFailureOf(sqlite3* db)
{
    const int code = sqlite3_extended_errcode(db);
    return reported(code, systemErrorOf(db, code), QString::fromUtf8(sqlite3_errmsg(db)));
}

StoreError StoreError::of(const SQLite::Exception& error, sqlite3* db)
{
    const int code = codeOf(error);
    return reported(code, db ? systemErrorOf(db, code) : 0, QString::fromUtf8(error.what()));
}

StoreError StoreError::opening(const SQLite::Exception& error, const QString& filePath)
{
    const int code = codeOf(error);
    const int primary = code & 0xff;
    const int systemError = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ? openError(filePath) : 0;
    return reported(code, systemError, QString::fromUtf8(error.what()));
}
