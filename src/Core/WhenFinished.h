#pragma once

#include <QFuture>
#include <QFutureWatcher>
#include <QObject>

// Calls `done` with the finished future on `context`'s thread, also when the
// future was cancelled, and never before this call has returned. Nothing is
// called once `context` is gone. (Qt 6.4's then(context, …) asserts in debug
// builds when the context dies first.)
template <typename T, typename Done>
void whenFinished(const QFuture<T>& future, QObject* context, Done done)
{
    auto* watcher = new QFutureWatcher<T>(context);
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)]() mutable {
        watcher->deleteLater();
        done(watcher->future());
    });
    watcher->setFuture(future);
}
