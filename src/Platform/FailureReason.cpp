#include "Platform/FailureReason.h"

#include <sqlite3.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

namespace FailureReason {

namespace {

enum class Cause { diskFull, fileTooLarge, permissionDenied, readOnlyFileSystem, missing, readOnlyStore, damagedStore };

QString text(Cause cause)
{
    switch (cause) {
    case Cause::diskFull: return QStringLiteral("el disco está lleno");
    case Cause::fileTooLarge: return QStringLiteral("el archivo supera el tamaño máximo permitido");
    case Cause::permissionDenied: return QStringLiteral("permiso denegado");
    case Cause::readOnlyFileSystem: return QStringLiteral("el sistema de archivos es de solo lectura");
    case Cause::missing: return QStringLiteral("la carpeta o el archivo no existe");
    case Cause::readOnlyStore: return QStringLiteral("el almacén de datos es de solo lectura");
    case Cause::damagedStore: return QStringLiteral("el almacén de datos está dañado");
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
    default: return std::nullopt;
    }
}

std::optional<Cause> causeOfSqlite(int primaryCode)
{
    switch (primaryCode) {
    case SQLITE_FULL: return Cause::diskFull;
    case SQLITE_PERM:
    case SQLITE_CANTOPEN: return Cause::permissionDenied;
    case SQLITE_READONLY: return Cause::readOnlyStore;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return Cause::damagedStore;
    default: return std::nullopt;
    }
}

// The GNU strerror_r hands back its text, the POSIX one fills the buffer.
[[maybe_unused]] const char* messageOf(const char* text, const char*) { return text; }
[[maybe_unused]] const char* messageOf(int result, const char* buffer) { return result == 0 ? buffer : nullptr; }

// strerror() is not safe beside the export's worker thread; strerror_r is.
QString systemText(int error)
{
    std::array<char, 256> buffer{};
    const char* message = messageOf(strerror_r(error, buffer.data(), buffer.size()), buffer.data());
    return message ? QString::fromLocal8Bit(message) : QString();
}

}  // namespace

QString ofErrno(int error)
{
    if (error == 0)
        return QStringLiteral("el sistema no indicó el motivo");
    if (const auto cause = causeOfErrno(error))
        return text(*cause);
    const QString system = systemText(error);
    return system.isEmpty() ? QStringLiteral("error del sistema ") + QString::number(error) : system;
}

QString ofSqlite(int resultCode, int systemError, const QString& engineMessage)
{
    const int primary = resultCode & 0xff;
    // SQLite records the errno only for these; any other value is stale.
    if ((primary == SQLITE_CANTOPEN || primary == SQLITE_IOERR) && systemError != 0)
        return ofErrno(systemError);
    if (const auto cause = causeOfSqlite(primary))
        return text(*cause);
    if (!engineMessage.isEmpty())
        return engineMessage;
    // SQLite's text for a code it does not know is "unknown error".
    return resultCode >= 0 ? QString::fromUtf8(sqlite3_errstr(resultCode)) : ofErrno(0);
}

}  // namespace FailureReason
