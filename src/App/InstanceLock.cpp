#include "App/InstanceLock.h"

#include "Platform/FailureReason.h"
#include "Platform/FileDescriptor.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <chrono>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

// Each round either locks, or changes what lies at the path (removes one
// thing or makes the file); more rounds than that means something else keeps
// changing it.
constexpr int rounds = 4;
// Our own launches hold the folder for a few system calls at most.
constexpr auto folderWait = 2s;
constexpr auto folderRetry = 10ms;

// Serialises our own launches while they look at the path and mend it, so
// that one never removes the lock another has just made there. Best effort:
// where folders take no lock (NFS), or one stays held, start-up goes on
// without it. Released when the folder's descriptor closes.
void holdFolder(const FileDescriptor& folder)
{
    const auto deadline = std::chrono::steady_clock::now() + folderWait;
    while (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK
           && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(folderRetry);
}

}  // namespace

InstanceLock::InstanceLock(QString path) : m_path(std::move(path)) {}

InstanceLock::~InstanceLock()
{
    if (m_descriptor < 0)
        return;
    // Removed only while the path still names the file this process locked;
    // the lock is dropped after, so no other launch takes a file on its way out.
    const QByteArray path = QFile::encodeName(m_path);
    struct stat held {};
    struct stat there {};
    if (::fstat(m_descriptor, &held) == 0 && ::lstat(path.constData(), &there) == 0
        && FileDescriptor::sameFile(held, there))
        ::unlink(path.constData());
    ::close(m_descriptor);
}

InstanceLock::Outcome InstanceLock::acquire()
{
    const QFileInfo info(m_path);
    QDir().mkpath(info.absolutePath());
    const FileDescriptor folder(
        ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return fail(errno);
    holdFolder(folder);

    const QByteArray name = QFile::encodeName(info.fileName());
    for (int round = 0; round < rounds; ++round) {
        struct stat entry {};
        const bool missing = ::fstatat(folder.get(), name.constData(), &entry, AT_SYMLINK_NOFOLLOW) != 0;
        if (missing && errno != ENOENT)
            return fail(errno);
        if (!missing && S_ISDIR(entry.st_mode)) {
            // Only an empty folder is ours to remove.
            if (::unlinkat(folder.get(), name.constData(), AT_REMOVEDIR) != 0 && errno != ENOENT)
                return fail(errno == ENOTEMPTY || errno == EEXIST ? EISDIR : errno);
            continue;
        }
        if (!missing && !S_ISREG(entry.st_mode)) {
            // A link, a FIFO, a socket or a device: removed, never opened.
            if (::unlinkat(folder.get(), name.constData(), 0) != 0 && errno != ENOENT)
                return fail(errno);
            continue;
        }

        // Never blocks, never follows a link: should the entry change after
        // the look above, the open fails or the check below sees it.
        const int flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | (missing ? O_CREAT | O_EXCL : 0);
        FileDescriptor file(::openat(folder.get(), name.constData(), flags, 0644));
        if (!file) {
            if (errno == ENOENT || errno == EEXIST || errno == ELOOP || errno == ENXIO)
                continue;
            return fail(errno);
        }
        struct stat opened {};
        if (::fstat(file.get(), &opened) != 0)
            return fail(errno);
        if (!S_ISREG(opened.st_mode))
            continue;
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0)
            return errno == EWOULDBLOCK ? Outcome::heldElsewhere : fail(errno);
        // A holder on its way out may have removed the file after it was
        // opened here: only the file at the path counts.
        struct stat there {};
        if (::fstatat(folder.get(), name.constData(), &there, AT_SYMLINK_NOFOLLOW) != 0
            || !FileDescriptor::sameFile(opened, there))
            continue;
        m_descriptor = file.release();
        return Outcome::taken;
    }
    return fail(EBUSY);
}

InstanceLock::Outcome InstanceLock::fail(int error)
{
    m_failure = FailureReason::ofErrno(error);
    return Outcome::unavailable;
}
