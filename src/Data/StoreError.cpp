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
    return StoreError(FailureReason::ofSqlite(code, systemError, message), code);
}

int codeOf(const SQLite::Exception& error)
{
    return error.getExtendedErrorCode() >= 0 ? error.getExtendedErrorCode() : error.getErrorCode();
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
    return reported(sqlite3_extended_errcode(db), sqlite3_system_errno(db), QString::fromUtf8(sqlite3_errmsg(db)));
}

StoreError StoreError::of(const SQLite::Exception& error, sqlite3* db)
{
    return reported(codeOf(error), db ? sqlite3_system_errno(db) : 0, QString::fromUtf8(error.what()));
}

StoreError StoreError::opening(const SQLite::Exception& error, const QString& filePath)
{
    const int code = codeOf(error);
    const int primary = code & 0xff;
    const int systemError = primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR ? openError(filePath) : 0;
    return reported(code, systemError, QString::fromUtf8(error.what()));
}
