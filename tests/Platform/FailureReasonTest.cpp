#include "Platform/FailureReason.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <cstring>

namespace {

const QString diskFull = QStringLiteral("el disco está lleno");
const QString tooLarge = QStringLiteral("el archivo supera el tamaño máximo permitido");
const QString denied = QStringLiteral("permiso denegado");
const QString readOnly = QStringLiteral("el sistema de archivos es de solo lectura");
const QString missing = QStringLiteral("la carpeta o el archivo no existe");
const QString readOnlyStore = QStringLiteral("el almacén de datos es de solo lectura");
const QString damaged = QStringLiteral("el almacén de datos está dañado");
const QString noReason = QStringLiteral("el sistema no indicó el motivo");

QString systemText(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

struct ErrnoCase {
    const char* name;
    int error;
    QString expected;
};

void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << c.name; }

class FailureReasonOfErrno : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(FailureReasonOfErrno, NamesTheCommonCausesInSpanish)
{
    EXPECT_EQ(FailureReason::ofErrno(GetParam().error).toStdString(), GetParam().expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureReasonOfErrno,
    ::testing::Values(ErrnoCase{"NoSpaceLeft", ENOSPC, diskFull}, ErrnoCase{"FileTooLarge", EFBIG, tooLarge},
                      ErrnoCase{"AccessRefused", EACCES, denied}, ErrnoCase{"OperationNotPermitted", EPERM, denied},
                      ErrnoCase{"ReadOnlyFileSystem", EROFS, readOnly},
                      ErrnoCase{"NoSuchFileOrFolder", ENOENT, missing}, ErrnoCase{"LostErrno", 0, noReason},
                      ErrnoCase{"OtherCauseGetsTheSystemsText", ENOTDIR, systemText(ENOTDIR)},
                      ErrnoCase{"InputOutputError", EIO, systemText(EIO)}),
    [](const auto& info) { return std::string(info.param.name); });

struct SqliteCase {
    const char* name;
    int code;
    int systemError;
    const char* engineMessage;
    QString expected;
};

void PrintTo(const SqliteCase& c, std::ostream* os) { *os << c.name; }

class FailureReasonOfSqlite : public ::testing::TestWithParam<SqliteCase> {};

TEST_P(FailureReasonOfSqlite, NamesTheCommonCausesInSpanish)
{
    const SqliteCase& c = GetParam();
    const QString reason = FailureReason::ofSqlite(c.code, c.systemError, QString::fromUtf8(c.engineMessage));
    EXPECT_EQ(reason.toStdString(), c.expected.toStdString());
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailureReasonOfSqlite,
    ::testing::Values(
        SqliteCase{"Full", SQLITE_FULL, 0, "database or disk is full", diskFull},
        SqliteCase{"Corrupt", SQLITE_CORRUPT, 0, "database disk image is malformed", damaged},
        SqliteCase{"CorruptIndexExtended", SQLITE_CORRUPT_INDEX, 0, "malformed", damaged},
        SqliteCase{"NotADatabase", SQLITE_NOTADB, 0, "file is not a database", damaged},
        SqliteCase{"CorruptIgnoresAStaleErrno", SQLITE_CORRUPT, ENOSPC, "malformed", damaged},
        SqliteCase{"Permission", SQLITE_PERM, 0, "access permission denied", denied},
        SqliteCase{"CannotOpenWithoutErrno", SQLITE_CANTOPEN, 0, "unable to open database file", denied},
        SqliteCase{"CannotOpenAMissingFile", SQLITE_CANTOPEN, ENOENT, "unable to open database file", missing},
        SqliteCase{"CannotOpenRefused", SQLITE_CANTOPEN, EACCES, "unable to open database file", denied},
        SqliteCase{"CannotOpenAFolder", SQLITE_CANTOPEN, EISDIR, "unable to open database file", systemText(EISDIR)},
        SqliteCase{"ReadOnlyStore", SQLITE_READONLY, 0, "attempt to write a readonly database", readOnlyStore},
        SqliteCase{"ReadOnlyMovedExtended", SQLITE_READONLY_DBMOVED, 0, "readonly", readOnlyStore},
        SqliteCase{"WriteErrorPastTheSizeLimit", SQLITE_IOERR_WRITE, EFBIG, "disk I/O error", tooLarge},
        SqliteCase{"WriteErrorOnAFullDisk", SQLITE_IOERR_WRITE, ENOSPC, "disk I/O error", diskFull},
        SqliteCase{"WriteErrorOnAReadOnlyFileSystem", SQLITE_IOERR_WRITE, EROFS, "disk I/O error", readOnly},
        SqliteCase{"WriteErrorWithoutErrnoKeepsTheEngineText", SQLITE_IOERR_WRITE, 0, "disk I/O error",
                   QStringLiteral("disk I/O error")},
        SqliteCase{"BusyKeepsTheEngineText", SQLITE_BUSY, EACCES, "database is locked",
                   QStringLiteral("database is locked")},
        SqliteCase{"OtherCauseWithoutMessageGetsTheCodesText", SQLITE_ERROR, 0, "",
                   QString::fromUtf8(sqlite3_errstr(SQLITE_ERROR))},
        SqliteCase{"NoCodeKeepsTheMessage", -1, 0, "Statement needs to be reset",
                   QStringLiteral("Statement needs to be reset")},
        SqliteCase{"NoCodeAndNoMessage", -1, 0, "", noReason}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
