#include "App/InstanceLock.h"

#include "Platform/FailureReason.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <thread>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>

namespace {

using namespace std::chrono_literals;

// How often a lock held by a monitor on its way out is looked at again.
constexpr auto retryInterval = 50ms;

}  // namespace

InstanceLock::InstanceLock(QString folder) : m_folder(std::move(folder)) {}

InstanceLock::Outcome InstanceLock::acquire(std::chrono::milliseconds patience)
{
    QDir().mkpath(m_folder);
    // Read-only is enough for flock, so a folder that cannot be written is
    // still locked, and the store then says for itself why it cannot be used.
    FileDescriptor folder(::open(QFile::encodeName(m_folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder)
        return fail(errno);

    const auto deadline = std::chrono::steady_clock::now() + patience;
    while (::flock(folder.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno == EINTR)
            continue;
        if (errno != EWOULDBLOCK)
            return fail(errno);
        if (std::chrono::steady_clock::now() >= deadline)
            return Outcome::heldElsewhere;
        std::this_thread::sleep_for(retryInterval);
    }
    m_descriptor = std::move(folder);
    return Outcome::taken;
}

InstanceLock::Outcome InstanceLock::fail(int error)
{
    m_failure = FailureReason::ofErrno(error);
    return Outcome::unavailable;
}
