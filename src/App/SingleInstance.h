#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <memory>

class QLockFile;

// One monitor per user. The first launch owns a well-known name on the
// session bus, answering org.freedesktop.Application.Activate by asking for
// its main window, and a lock file beside the store, which also guards the
// store where there is no session bus. A later launch asks the running one
// to show its window and steps aside. Only a name or a lock that a live
// process holds means another monitor runs: a lock that cannot be made (a
// folder that cannot be written, a full disk) is logged and this process
// goes on without it. Main thread only.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // this process monitors
        secondary,  // another one does; this process should leave
    };

    // `busName` is the application's identifier (a valid bus name, else the
    // bus is not used); `lockPath` the lock file's path, its folder created
    // when missing.
    SingleInstance(QString busName, QString lockPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides this process's role once; a disconnected bus means there is none.
    Role claim(const QDBusConnection& bus);

    // The bus object path for `busName`, as desktop activation expects it.
    static QString objectPath(const QString& busName);

signals:
    // Another launch asked for the main window.
    void showRequested();

private:
    enum class BusOutcome { owned, forwarded, unavailable };
    BusOutcome claimBusName(const QDBusConnection& bus);
    // False only when a live process holds the lock.
    bool claimLock();
    static bool isHeldByALiveProcess(const QString& lockPath);

    QString m_busName;
    QString m_lockPath;
    std::unique_ptr<QLockFile> m_lock;
};
