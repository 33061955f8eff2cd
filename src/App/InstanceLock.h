#pragma once

#include "Platform/FileDescriptor.h"

#include <QString>

#include <chrono>

// An exclusive lock on the store's folder, held while the object lives: a
// native lock (flock) on the folder itself, which the kernel drops when the
// process ends, however it ends. No name inside the folder carries it, so
// nothing done to the folder's entries (a lock file removed, renamed or
// replaced) lets a second process in; only another folder, and with it
// another store, would.
class InstanceLock final {
public:
    enum class Outcome {
        taken,          // this object holds the lock
        heldElsewhere,  // a live process holds it
        unavailable,    // none can be taken here; failure() says why
    };

    // `folder` is the store's folder, created when missing.
    explicit InstanceLock(QString folder);

    // Tries to take the lock, waiting up to `patience` for a holder to end
    // before answering heldElsewhere. Call at most once.
    Outcome acquire(std::chrono::milliseconds patience);

    // Why the lock could not be taken, worded as FailureReason words it;
    // empty unless acquire() answered unavailable.
    const QString& failure() const { return m_failure; }

private:
    Outcome fail(int error);

    QString m_folder;
    FileDescriptor m_descriptor{-1};
    QString m_failure;
};
