/*
 * Pins down how error numbers become Spanish sentences for the user. Three tables feed
 * parameterized tests: errno values, SQLite result codes with an errno and engine message beside
 * them, and the question whether a SQLite failure means a damaged store. A last test sweeps a
 * whole range of SQLite codes to show that the engine's English text does not leak into the
 * sentence.
 */
#include "Platform/FailureReason.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cerrno>
#include <vector>

namespace {

// Sentences expected by several rows are written once, so that an errno and a SQLite code with the
// same cause are held to the same wording.
const QString diskFull = QStringLiteral("el disco está lleno");
const QString tooLarge = QStringLiteral("el archivo supera el tamaño máximo permitido");
const QString denied = QStringLiteral("permiso denegado");
const QString readOnly = QStringLiteral("el sistema de archivos es de solo lectura");
const QString missing = QStringLiteral("la carpeta o el archivo no existe");
const QString readOnlyStore = QStringLiteral("el almacén de datos es de solo lectura");
const QString damaged = QStringLiteral("el almacén de datos está dañado");
// Kept apart from the sentence above: this one is for a file SQLite can read but whose tables or
// columns are not all there.
const QString incomplete = QStringLiteral("el almacén de datos está incompleto o dañado");
// Expected for errno 0, where a call failed but the error number was lost.
const QString noReason = QStringLiteral("el sistema no indicó el motivo");
const QString diskError = QStringLiteral("error de lectura o escritura en el disco");
const QString isFolder = QStringLiteral("es una carpeta, no un archivo");
const QString inUse = QStringLiteral("otro proceso está usando el almacén de datos");
const QString unexpected = QStringLiteral("error inesperado del almacén de datos");

struct ErrnoCase {
    const char* name;
    int error;
    QString expected;
};

// GoogleTest finds this by overload and prints the row's name in place of the raw bytes of the
// struct.
void PrintTo(const ErrnoCase& c, std::ostream* os) { *os << c.name; }

class FailureReasonOfErrno : public ::testing::TestWithParam<ErrnoCase> {};

TEST_P(FailureReasonOfErrno, NamesTheCommonCausesInSpanish)
{
    // Compared as std::string so that a mismatch prints readable text.
    EXPECT_EQ(FailureReason::ofErrno(GetParam().error).toStdString(), GetParam().expected.toStdString());
}

// Each row is one errno. EACCES and EPERM share a sentence, and 0 is a case of its own, not a
// success. EXDEV stands for the errnos without a sentence: on Linux it is 18, so the result must
// read "error del sistema (código 18)". The row's name becomes the test's name, so it must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Table, FailureReasonOfErrno,
    ::testing::Values(ErrnoCase{"NoSpaceLeft", ENOSPC, diskFull}, ErrnoCase{"FileTooLarge", EFBIG, tooLarge},
                      ErrnoCase{"AccessRefused", EACCES, denied}, ErrnoCase{"OperationNotPermitted", EPERM, denied},
                      ErrnoCase{"ReadOnlyFileSystem", EROFS, readOnly},
                      ErrnoCase{"NoSuchFileOrFolder", ENOENT, missing}, ErrnoCase{"LostErrno", 0, noReason},
                      ErrnoCase{"PathThroughAFile", ENOTDIR, QStringLiteral("una parte de la ruta no es una carpeta")},
                      ErrnoCase{"InputOutputError", EIO, diskError},
                      ErrnoCase{"AFolderWhereAFileBelongs", EISDIR, isFolder},
                      ErrnoCase{"TooManyOpenFiles", EMFILE, QStringLiteral("hay demasiados archivos abiertos")},
                      ErrnoCase{"QuotaExceeded", EDQUOT, QStringLiteral("se superó la cuota de disco")},
                      ErrnoCase{"AnUnnamedCauseGetsAGeneralSentenceWithItsNumber", EXDEV,
                                QStringLiteral("error del sistema (código %1)").arg(EXDEV)}),
    [](const auto& info) { return std::string(info.param.name); });

struct SqliteCase {
    const char* name;
    // Primary or extended result code; -1 is used for a failure that has no SQLite code.
    int code;
    // The errno that goes with the failure, 0 when there is none. Some rows put a misleading value
    // here on purpose.
    int systemError;
    // English text as the engine would word it. It may help to choose the sentence but must not
    // appear in it.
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

// An extended code keeps its primary code in the low byte: SQLITE_CORRUPT_INDEX is 11 | (3 << 8) =
// 779 and must read like plain 11. The errno decides the wording for SQLITE_CANTOPEN and
// SQLITE_IOERR_WRITE, while the corrupt and busy rows must ignore it. The message matters for
// plain SQLITE_ERROR: "no such table" with code 1 means an incomplete store, but with
// SQLITE_ERROR_RETRY, 1 | (2 << 8) = 513, it gives the general sentence with "(código 513)". Code
// -1 gives that sentence without a number.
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
        SqliteCase{"CannotOpenAFolder", SQLITE_CANTOPEN, EISDIR, "unable to open database file", isFolder},
        SqliteCase{"ReadOnlyStore", SQLITE_READONLY, 0, "attempt to write a readonly database", readOnlyStore},
        SqliteCase{"ReadOnlyMovedExtended", SQLITE_READONLY_DBMOVED, 0, "readonly", readOnlyStore},
        SqliteCase{"WriteErrorPastTheSizeLimit", SQLITE_IOERR_WRITE, EFBIG, "disk I/O error", tooLarge},
        SqliteCase{"WriteErrorOnAFullDisk", SQLITE_IOERR_WRITE, ENOSPC, "disk I/O error", diskFull},
        SqliteCase{"WriteErrorOnAReadOnlyFileSystem", SQLITE_IOERR_WRITE, EROFS, "disk I/O error", readOnly},
        SqliteCase{"WriteErrorWithoutErrnoIsADiskError", SQLITE_IOERR_WRITE, 0, "disk I/O error", diskError},
        SqliteCase{"WriteErrorWithAnUnnamedErrno", SQLITE_IOERR_WRITE, EXDEV, "disk I/O error",
                   QStringLiteral("error del sistema (código %1)").arg(EXDEV)},
        SqliteCase{"BusyIgnoresAStaleErrno", SQLITE_BUSY, EACCES, "database is locked", inUse},
        SqliteCase{"BusyRecoveringTheLog", SQLITE_BUSY_RECOVERY, 0, "database is locked", inUse},
        SqliteCase{"LockingProtocol", SQLITE_PROTOCOL, 0, "locking protocol",
                   QStringLiteral("no se pudo coordinar el acceso al almacén de datos")},
        SqliteCase{"LockedTable", SQLITE_LOCKED, 0, "database table is locked",
                   QStringLiteral("el almacén de datos está bloqueado")},
        SqliteCase{"OutOfMemory", SQLITE_NOMEM, 0, "out of memory", QStringLiteral("no hay memoria suficiente")},
        SqliteCase{"Interrupted", SQLITE_INTERRUPT, 0, "interrupted", QStringLiteral("la operación se interrumpió")},
        SqliteCase{"SchemaChanged", SQLITE_SCHEMA, 0, "database schema has changed",
                   QStringLiteral("el esquema del almacén de datos cambió durante la operación")},
        SqliteCase{"UniqueConstraint", SQLITE_CONSTRAINT_UNIQUE, 0, "UNIQUE constraint failed: DeviceRecord.id",
                   QStringLiteral("el almacén de datos rechazó el cambio")},
        SqliteCase{"TriggerRaiseIsWordedAsAnyRefusedChange", SQLITE_CONSTRAINT_TRIGGER, 0,
                   "<a href=\"x\">Haga clic</a>", QStringLiteral("el almacén de datos rechazó el cambio")},
        SqliteCase{"NoLargeFileSupport", SQLITE_NOLFS, 0, "large file support is disabled", tooLarge},
        SqliteCase{"MissingTable", SQLITE_ERROR, 0, "no such table: DeviceRecord", incomplete},
        SqliteCase{"MissingColumnInARead", SQLITE_ERROR, 0, "no such column: batteryLevel", incomplete},
        SqliteCase{"MissingColumnInAnInsert", SQLITE_ERROR, 0, "table SampleRecord has no column named voltage",
                   incomplete},
        SqliteCase{"UnnamedCodeGetsAGeneralSentenceWithItsCode", SQLITE_ERROR, 0, "near \"SELEC\": syntax error",
                   unexpected + QStringLiteral(" (código 1)")},
        SqliteCase{"AMissingTableOnlyCountsAsTheEnginesOwnStatementError", SQLITE_ERROR_RETRY, 0,
                   "no such table: DeviceRecord", unexpected + QStringLiteral(" (código %1)").arg(SQLITE_ERROR_RETRY)},
        SqliteCase{"UnnamedExtendedCodeKeepsItsWholeCode", SQLITE_ERROR_RETRY, 0, "SQL logic error",
                   unexpected + QStringLiteral(" (código %1)").arg(SQLITE_ERROR_RETRY)},
        SqliteCase{"WrapperFailureGetsAGeneralSentence", -1, 0, "Statement needs to be reset", unexpected},
        SqliteCase{"NoCodeAndNoMessage", -1, 0, "", unexpected}),
    [](const auto& info) { return std::string(info.param.name); });

struct DamageCase {
    const char* name;
    int code;
    const char* engineMessage;
    // True when the failure must count as a damaged store.
    bool damage;
};

void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// A separate fixture class, because this table has its own parameter type.
class FailureReasonMeansDamage : public ::testing::TestWithParam<DamageCase> {};

TEST_P(FailureReasonMeansDamage, OnlyForAStoreThatIsDamagedOrLacksPartOfItsSchema)
{
    const DamageCase& c = GetParam();
    // No errno is passed here: the verdict rests on the code and the message alone.
    EXPECT_EQ(FailureReason::meansDamage(c.code, QString::fromUtf8(c.engineMessage)), c.damage);
}

// Corruption codes count as damage, extended ones included. SQLITE_ERROR counts when the message
// tells of a missing table or column, and not for a syntax error. Full disk, read error, lock and
// read-only store must stay false, since the data itself may be intact. The last row has a message
// that would count with SQLITE_ERROR, but its code is -1, so the text alone is not enough.
INSTANTIATE_TEST_SUITE_P(
    Table, FailureReasonMeansDamage,
    ::testing::Values(DamageCase{"Corrupt", SQLITE_CORRUPT, "database disk image is malformed", true},
                      DamageCase{"CorruptVirtualTable", SQLITE_CORRUPT_VTAB, "malformed", true},
                      DamageCase{"NotADatabase", SQLITE_NOTADB, "file is not a database", true},
                      DamageCase{"MissingTable", SQLITE_ERROR, "no such table: SampleRecord", true},
                      DamageCase{"MissingColumn", SQLITE_ERROR, "no such column: voltage", true},
                      DamageCase{"MissingColumnInAnInsert", SQLITE_ERROR, "table X has no column named y", true},
                      DamageCase{"SyntaxError", SQLITE_ERROR, "near \"x\": syntax error", false},
                      DamageCase{"FullDisk", SQLITE_FULL, "database or disk is full", false},
                      DamageCase{"DiskError", SQLITE_IOERR_READ, "disk I/O error", false},
                      DamageCase{"Busy", SQLITE_BUSY, "database is locked", false},
                      DamageCase{"ReadOnly", SQLITE_READONLY, "attempt to write a readonly database", false},
                      DamageCase{"WrapperFailure", -1, "no such table: SampleRecord", false}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever SQLite reports, its English text, or a trigger's, never reaches the window.
TEST(FailureReasonOfSqliteCodes, NoCodeShowsTheEnginesEnglishText)
{
    std::vector<int> codes;
    // Primary codes 1 to 28 with 16 extensions each give 448 codes, many of which SQLite does not
    // define. Primary 10 with extension 3, for example, is 10 | 768 = 778, SQLITE_IOERR_WRITE.
    for (int primary = SQLITE_ERROR; primary <= SQLITE_WARNING; ++primary) {
        for (int extension = 0; extension < 16; ++extension)
            codes.push_back(primary | (extension << 8));
    }
    for (const int code : codes) {
        // Passes SQLite's own description as the engine message, the very text that must not come
        // back in the sentence.
        const QString english = QString::fromUtf8(sqlite3_errstr(code));
        // No errno, one with its own sentence and one without, so each way of wording the system
        // error is tried.
        for (const int systemError : {0, EIO, EXDEV}) {
            const QString reason = FailureReason::ofSqlite(code, systemError, english);
            EXPECT_FALSE(reason.isEmpty()) << code;
            EXPECT_FALSE(reason.contains(english)) << code << ": " << reason.toStdString();
        }
    }
}

}  // namespace
