#include "Platform/SysfsAttribute.h"

#include "Platform/FileDescriptor.h"

#include <QFile>

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SysfsAttribute {

namespace {

constexpr qsizetype pageSize = 4096;

bool isPadding(char c)
{
    return c == ' ' || c == '\n' || c == '\t' || c == '\r' || c == '\v' || c == '\f' || c == '\0';
}

QString attributePath(const QString& nodePath, QStringView name)
{
    QString path;
    path.reserve(nodePath.size() + 1 + name.size());
    path += nodePath;
    path += QLatin1Char('/');
    path += name;
    return path;
}

// Closes the descriptor whatever way the read ends.
}  // namespace

std::optional<QByteArray> readTrimmed(const QString& filePath)
{
    return readTrimmedAt(AT_FDCWD, QFile::encodeName(filePath).constData());
}

std::optional<QByteArray> readTrimmedAt(int directory, const char* name)
{
    // O_NONBLOCK keeps a FIFO or a device node planted in a tree from
    // stalling the reader; such files are refused just below anyway.
    FileDescriptor fd(::openat(directory, name, O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (fd.get() < 0)
        return std::nullopt;
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0 || !S_ISREG(status.st_mode))
        return std::nullopt;

    char buffer[pageSize];
    qsizetype length = 0;
    while (length < pageSize) {
        const auto wanted = static_cast<size_t>(pageSize - length);
        const ssize_t count = ::read(fd.get(), buffer + length, wanted);
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        length += count;
        // A regular file reads short only at its end, and an attribute gives
        // its whole text in one read: no second call just to see the end.
        if (static_cast<size_t>(count) < wanted)
            break;
    }

    qsizetype begin = 0;
    qsizetype end = length;
    while (begin < end && isPadding(buffer[begin]))
        ++begin;
    while (end > begin && isPadding(buffer[end - 1]))
        --end;
    if (begin == end)
        return std::nullopt;
    return QByteArray(buffer + begin, end - begin);
}

std::optional<QString> text(const QString& nodePath, QStringView name)
{
    const auto bytes = readTrimmed(attributePath(nodePath, name));
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

std::optional<qint64> parseInteger(QByteArrayView text, qint64 minimum, qint64 maximum, int base)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    const char* begin = text.data();
    const char* end = begin + text.size();
    const auto result = std::from_chars(begin, end, value, base);
    if (result.ec != std::errc() || result.ptr != end)
        return std::nullopt;
    if (value < minimum || value > maximum)
        return std::nullopt;
    return value;
}

std::optional<qint64> integer(const QString& nodePath, QStringView name, qint64 minimum, qint64 maximum)
{
    const auto bytes = readTrimmed(attributePath(nodePath, name));
    if (!bytes)
        return std::nullopt;
    return parseInteger(*bytes, minimum, maximum);
}

std::optional<qint64> unsignedInteger(const QString& nodePath, QStringView name, qint64 maximum)
{
    return integer(nodePath, name, 0, maximum);
}

std::optional<qint64> hexadecimal(const QString& nodePath, QStringView name, qint64 maximum)
{
    const auto bytes = readTrimmed(attributePath(nodePath, name));
    if (!bytes)
        return std::nullopt;
    // from_chars accepts a leading minus even in base 16; the range check refuses it.
    return parseInteger(*bytes, 0, maximum, 16);
}

}  // namespace SysfsAttribute
