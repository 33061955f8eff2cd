#include "Platform/AtomicFileWriter.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What keeps `path` from being created or replaced, as an errno; 0 when
// nothing is found. Asked after a failure whose own errno was lost.
int obstacle(const QString& path)
{
    const QFileInfo info(path);
    const QByteArray folder = QFile::encodeName(info.absolutePath());
    struct stat status {};
    if (::stat(folder.constData(), &status) != 0)
        return errno;
    if (!S_ISDIR(status.st_mode))
        return ENOTDIR;
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return errno;
    const QByteArray file = QFile::encodeName(info.absoluteFilePath());
    if (::stat(file.constData(), &status) != 0)
        return 0;
    if (S_ISDIR(status.st_mode))
        return EISDIR;
    if (::faccessat(AT_FDCWD, file.constData(), W_OK, AT_EACCESS) != 0)
        return errno;
    return 0;
}

}  // namespace

AtomicFileWriter::AtomicFileWriter(const QString& path) : m_path(path), m_file(path) {}

bool AtomicFileWriter::open()
{
    if (!m_file.open(QIODevice::WriteOnly)) {
        m_error = failureAfter(errno);
        return false;
    }
    m_device = std::make_unique<DescriptorWriter>(m_file.handle());
    return true;
}

QIODevice& AtomicFileWriter::device() { return *m_device; }

bool AtomicFileWriter::commit()
{
    if (!m_device || m_device->error() != 0) {
        m_file.cancelWriting();
        return false;
    }
    // QSaveFile ignores a failed sync, yet some file systems report a full
    // disk only there.
    if (::fsync(m_file.handle()) != 0 && errno != EINVAL) {
        m_error = errno;
        m_file.cancelWriting();
        return false;
    }
    if (!m_file.commit()) {
        m_error = failureAfter(errno);
        return false;
    }
    return true;
}

int AtomicFileWriter::failureAfter(int lastErrno) const
{
    // QSaveFile may have made other calls since the one that failed, so the
    // file system is asked first; the errno left over is the last resort.
    const int found = obstacle(m_path);
    return found != 0 ? found : lastErrno;
}

int AtomicFileWriter::error() const
{
    if (m_device && m_device->error() != 0)
        return m_device->error();
    return m_error;
}
