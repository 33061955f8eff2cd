#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <optional>

class InstanceLock;

// One monitor per user, and one writer per store. The first launch owns a
// well-known name on the session bus, answering org.freedesktop.Application.
// Activate by asking for its main window, and an InstanceLock on the store's
// folder, which also guards the store where there is no session bus or where
// a monitor of another session shares it. A later launch asks the running
// one to show its window and steps aside.
//
// Only an answered request or a lock a live process holds means another
// monitor runs. A holder that does not answer on the bus may be on its way
// out, so the lock is waited for a few seconds before this launch steps
// aside. A name whose owner does not answer (one that crashed or hangs)
// leaves the lock to decide; should it become ours, this process queues for
// the name so later launches find it once the owner is gone. A monitor that
// is quitting gives the name up first, so no launch asks it for a window it
// will never show. A lock that cannot be taken (no folder can be made or
// opened there) is no other monitor either, but then nothing keeps two
// monitors off the store: this process runs without it, as lockFailure()
// says. Main thread only.
class SingleInstance final : public QObject {
    Q_OBJECT

public:
    enum class Role {
        primary,    // this process monitors
        secondary,  // another one does; this process should leave
    };

    // How long a launch waits for a lock whose holder does not answer on
    // the bus: longer than a monitor takes to close its store and end.
    static constexpr std::chrono::milliseconds defaultLockPatience{5000};

    // `busName` is the application's identifier (a valid bus name, else the
    // bus is not used); `storeFolder` the folder of the store, created when
    // missing.
    SingleInstance(QString busName, QString storeFolder, std::chrono::milliseconds lockPatience = defaultLockPatience,
                   QObject* parent = nullptr);
    ~SingleInstance() override;

    // Decides this process's role once; a disconnected bus means there is none.
    Role claim(const QDBusConnection& bus);

    // Set by claim() when the lock could not be taken: why, as a sentence for
    // the user. The store on disk must then not be opened this session.
    const std::optional<QString>& lockFailure() const { return m_lockFailure; }

    // The bus object path for `busName`, as desktop activation expects it.
    static QString objectPath(const QString& busName);

signals:
    // Another launch asked for the main window.
    void showRequested();

private:
    enum class BusOutcome { owned, forwarded, unanswered, unavailable };
    BusOutcome claimBusName(const QDBusConnection& bus);
    void queueForBusName(const QDBusConnection& bus);
    void exportActivation(const QDBusConnection& bus);
    // False only when a live process holds the lock.
    bool claimLock();
    void giveUpBusName();

    QString m_busName;
    QString m_storeFolder;
    std::chrono::milliseconds m_lockPatience;
    std::optional<QDBusConnection> m_bus;
    std::unique_ptr<InstanceLock> m_lock;
    std::optional<QString> m_lockFailure;
};
