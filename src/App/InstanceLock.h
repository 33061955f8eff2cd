#pragma once

#include <QString>

// An exclusive lock under a name of our own, held while the object lives:
// a regular file with a native lock (flock) on it, which the kernel drops
// when the process ends, however it ends. The file's contents mean nothing
// and are never read or written. Whatever else lies at the path is looked
// at without following it and never opened: a link, a FIFO, a socket, a
// device or an empty folder there is removed, as the name is ours, and the
// lock made in its place; what a link points to is left alone.
class InstanceLock final {
public:
    enum class Outcome {
        taken,          // this object holds the lock
        heldElsewhere,  // a live process holds it
        unavailable,    // none can be made here; failure() says why
    };

    // `path`'s folder is created when missing.
    explicit InstanceLock(QString path);
    // Releases the lock, removing the file while it is still the one locked.
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Tries once, never waiting for another holder. Call at most once.
    Outcome acquire();

    // Why the lock could not be made, worded as FailureReason words it;
    // empty unless acquire() answered unavailable.
    const QString& failure() const { return m_failure; }

private:
    Outcome fail(int error);

    QString m_path;
    int m_descriptor = -1;
    QString m_failure;
};
