/*
 * Turns errno values and SQLite result codes into Spanish sentences in two steps: a code is mapped
 * to a Cause, and the Cause to its wording. Both code tables share one list of causes, so a full
 * disk reads the same whether the system or SQLite reported it. A code found in neither table ends
 * in a general sentence, which carries the number except for negative SQLite codes. ofSqlite hands
 * over to ofErrno when SQLite kept a usable errno, and it shares the missing-table test with
 * meansDamage, so the wording and the damage verdict rest on the same check.
 */
#include "Platform/FailureReason.h"

#include <sqlite3.h>

#include <cerrno>
#include <optional>

namespace FailureReason {

namespace {

enum class Cause {
    diskFull,
    fileTooLarge,
    permissionDenied,
    readOnlyFileSystem,
    missing,
    readOnlyStore,
    damagedStore,
    incompleteStore,
    diskError,
    isFolder,
    notAFolder,
    tooManyLinks,
    nameTooLong,
    tooManyOpenFiles,
    quotaExceeded,
    outOfMemory,
    fileInUse,
    alreadyExists,
    deviceUnavailable,
    storeInUse,
    storeLocked,
    lockingFailed,
    interrupted,
    cancelled,
    valueTooLarge,
    schemaChanged,
    changeRefused,
    unexpectedType,
};

QString text(Cause cause)
{
    // There is no default case, so a compiler that warns about unhandled enumerators can point out
    // a Cause added without wording. Such a Cause would fall through to the empty string below and
    // break the promise that a reason is never empty.
    switch (cause) {
    case Cause::diskFull: return QStringLiteral("el disco está lleno");
    case Cause::fileTooLarge: return QStringLiteral("el archivo supera el tamaño máximo permitido");
    case Cause::permissionDenied: return QStringLiteral("permiso denegado");
    case Cause::readOnlyFileSystem: return QStringLiteral("el sistema de archivos es de solo lectura");
    case Cause::missing: return QStringLiteral("la carpeta o el archivo no existe");
    case Cause::readOnlyStore: return QStringLiteral("el almacén de datos es de solo lectura");
    case Cause::damagedStore: return QStringLiteral("el almacén de datos está dañado");
    case Cause::incompleteStore: return QStringLiteral("el almacén de datos está incompleto o dañado");
    case Cause::diskError: return QStringLiteral("error de lectura o escritura en el disco");
    case Cause::isFolder: return QStringLiteral("es una carpeta, no un archivo");
    case Cause::notAFolder: return QStringLiteral("una parte de la ruta no es una carpeta");
    case Cause::tooManyLinks: return QStringLiteral("la ruta tiene demasiados enlaces simbólicos");
    case Cause::nameTooLong: return QStringLiteral("el nombre de la ruta es demasiado largo");
    case Cause::tooManyOpenFiles: return QStringLiteral("hay demasiados archivos abiertos");
    case Cause::quotaExceeded: return QStringLiteral("se superó la cuota de disco");
    case Cause::outOfMemory: return QStringLiteral("no hay memoria suficiente");
    case Cause::fileInUse: return QStringLiteral("el archivo está en uso");
    case Cause::alreadyExists: return QStringLiteral("ya existe un archivo con ese nombre");
    case Cause::deviceUnavailable: return QStringLiteral("el dispositivo no está disponible");
    case Cause::storeInUse: return QStringLiteral("otro proceso está usando el almacén de datos");
    case Cause::storeLocked: return QStringLiteral("el almacén de datos está bloqueado");
    case Cause::lockingFailed: return QStringLiteral("no se pudo coordinar el acceso al almacén de datos");
    case Cause::interrupted: return QStringLiteral("la operación se interrumpió");
    case Cause::cancelled: return QStringLiteral("la operación se canceló");
    case Cause::valueTooLarge: return QStringLiteral("un dato es demasiado grande para el almacén de datos");
    case Cause::schemaChanged: return QStringLiteral("el esquema del almacén de datos cambió durante la operación");
    case Cause::changeRefused: return QStringLiteral("el almacén de datos rechazó el cambio");
    case Cause::unexpectedType: return QStringLiteral("un dato del almacén no tiene el tipo esperado");
    }
    return {};
}

std::optional<Cause> causeOfErrno(int error)
{
    switch (error) {
    case ENOSPC: return Cause::diskFull;
    case EFBIG: return Cause::fileTooLarge;
    case EACCES:
    case EPERM: return Cause::permissionDenied;
    case EROFS: return Cause::readOnlyFileSystem;
    case ENOENT: return Cause::missing;
    case EIO: return Cause::diskError;
    case EISDIR: return Cause::isFolder;
    case ENOTDIR: return Cause::notAFolder;
    case ELOOP: return Cause::tooManyLinks;
    case ENAMETOOLONG: return Cause::nameTooLong;
    // EMFILE is the process's own limit and ENFILE the system-wide one; the user reads the same
    // sentence for both.
    case EMFILE:
    case ENFILE: return Cause::tooManyOpenFiles;
    case EDQUOT: return Cause::quotaExceeded;
    case ENOMEM: return Cause::outOfMemory;
    case EBUSY:
    case ETXTBSY: return Cause::fileInUse;
    case EEXIST: return Cause::alreadyExists;
    case ENXIO:
    case ENODEV: return Cause::deviceUnavailable;
    default: return std::nullopt;
    }
}

// Expects the low byte of a result code. An extended code such as 266 (SQLITE_IOERR_READ) would
// match no case here.
std::optional<Cause> causeOfSqlite(int primaryCode)
{
    switch (primaryCode) {
    case SQLITE_FULL: return Cause::diskFull;
    case SQLITE_NOLFS: return Cause::fileTooLarge;
    case SQLITE_TOOBIG: return Cause::valueTooLarge;
    case SQLITE_PERM:
    case SQLITE_AUTH:
    // A failed open gets this far only when SQLite gave no errno; otherwise ofSqlite has already
    // answered with the errno's more exact cause. The same holds for SQLITE_IOERR below.
    case SQLITE_CANTOPEN: return Cause::permissionDenied;
    case SQLITE_READONLY: return Cause::readOnlyStore;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Cause::damagedStore;
    case SQLITE_IOERR: return Cause::diskError;
    case SQLITE_NOMEM: return Cause::outOfMemory;
    case SQLITE_BUSY: return Cause::storeInUse;
    case SQLITE_LOCKED: return Cause::storeLocked;
    case SQLITE_PROTOCOL: return Cause::lockingFailed;
    case SQLITE_INTERRUPT: return Cause::interrupted;
    case SQLITE_ABORT: return Cause::cancelled;
    case SQLITE_SCHEMA: return Cause::schemaChanged;
    case SQLITE_CONSTRAINT: return Cause::changeRefused;
    case SQLITE_MISMATCH: return Cause::unexpectedType;
    default: return std::nullopt;
    }
}

// A statement names a table or a column the store lacks: the schema was
// checked when the store opened, so the file lost part of it since. SQLite
// has no code of its own for this, only its (unlocalised) message.
bool namesAMissingPart(int resultCode, const QString& engineMessage)
{
    // The first two texts open the message, but the third follows the table's name, as in "table t
    // has no column named c", so it is searched for anywhere.
    return resultCode == SQLITE_ERROR
           && (engineMessage.startsWith(QLatin1String("no such table"))
               || engineMessage.startsWith(QLatin1String("no such column"))
               || engineMessage.contains(QLatin1String(" has no column named ")));
}

}  // namespace

QString ofErrno(int error)
{
    // Tested before the table, because 0 has no case there and would be reported as an error with
    // code 0.
    if (error == 0)
        return QStringLiteral("el sistema no indicó el motivo");
    if (const auto cause = causeOfErrno(error))
        return text(*cause);
    return QStringLiteral("error del sistema (código %1)").arg(error);
}

QString ofSqlite(int resultCode, int systemError, const QString& engineMessage)
{
    // The low byte of an SQLite code is its primary code: 522 (SQLITE_IOERR_SHORT_READ) & 0xff
    // gives 10, SQLITE_IOERR. A negative code also masks to some byte, -246 to 10 for example, so
    // the sign has to be tested apart.
    const int primary = resultCode & 0xff;
    // SQLite records the errno only for these; any other value is stale.
    if (resultCode >= 0 && (primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && systemError != 0)
        return ofErrno(systemError);
    if (resultCode < 0)
        return QStringLiteral("error inesperado del almacén de datos");
    // Must come before the general sentence: plain SQLITE_ERROR has no case in causeOfSqlite, so a
    // missing table would otherwise be reported only as code 1.
    if (namesAMissingPart(resultCode, engineMessage))
        return text(Cause::incompleteStore);
    if (const auto cause = causeOfSqlite(primary))
        return text(*cause);
    // Shows the whole code rather than the primary one, so the extended detail is kept.
    return QStringLiteral("error inesperado del almacén de datos (código %1)").arg(resultCode);
}

bool meansDamage(int resultCode, const QString& engineMessage)
{
    const int primary = resultCode & 0xff;
    // Without the sign test, a wrapper failure of -245 would mask to 11, SQLITE_CORRUPT, and pass
    // for a damaged store.
    return resultCode >= 0
           && (primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB || namesAMissingPart(resultCode, engineMessage));
}

}  // namespace FailureReason
