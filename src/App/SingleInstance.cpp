#include "App/SingleInstance.h"

#include "Platform/FailureReason.h"
#include "Platform/Log.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QVariantMap>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

const QString activationInterface = QStringLiteral("org.freedesktop.Application");
constexpr int activationTimeoutMSecs = 5000;

// The object the running instance exports: the standard activation
// interface of desktop applications.
class ActivationAdaptor final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Application")

public:
    explicit ActivationAdaptor(SingleInstance& owner) : QObject(&owner), m_owner(owner) {}

public slots:
    void Activate(const QVariantMap& platformData)
    {
        Q_UNUSED(platformData);
        QMetaObject::invokeMethod(&m_owner, "showRequested", Qt::QueuedConnection);
    }

private:
    SingleInstance& m_owner;
};

bool isValidBusName(const QString& name)
{
    // Two or more dot-separated elements of [A-Za-z0-9_-], none starting
    // with a digit, at most 255 characters.
    if (name.isEmpty() || name.size() > 255)
        return false;
    const QStringList elements = name.split(QLatin1Char('.'));
    if (elements.size() < 2)
        return false;
    for (const QString& element : elements) {
        if (element.isEmpty() || element.front().isDigit())
            return false;
        for (const QChar c : element) {
            if (!(c.isLetterOrNumber() && c.unicode() < 128) && c != QLatin1Char('_') && c != QLatin1Char('-'))
                return false;
        }
    }
    return true;
}

}  // namespace

SingleInstance::SingleInstance(QString busName, QString lockPath, QObject* parent)
    : QObject(parent), m_busName(std::move(busName)), m_lockPath(std::move(lockPath))
{}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::objectPath(const QString& busName)
{
    QString path = QLatin1Char('/') + busName;
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

SingleInstance::Role SingleInstance::claim(const QDBusConnection& bus)
{
    if (claimBusName(bus) == BusOutcome::forwarded)
        return Role::secondary;
    // Also with the name: a monitor on another session's bus may use this store.
    return claimLock() ? Role::primary : Role::secondary;
}

SingleInstance::BusOutcome SingleInstance::claimBusName(const QDBusConnection& bus)
{
    if (!bus.isConnected() || !bus.interface() || !isValidBusName(m_busName))
        return BusOutcome::unavailable;
    const auto registered = bus.interface()->registerService(m_busName, QDBusConnectionInterface::DontQueueService,
                                                             QDBusConnectionInterface::DontAllowReplacement);
    if (!registered.isValid()) {
        Log::app().error(u"Bus de sesión: %{public}s", {registered.error().message()});
        return BusOutcome::unavailable;
    }
    if (registered.value() == QDBusConnectionInterface::ServiceRegistered) {
        QDBusConnection(bus).registerObject(objectPath(m_busName), new ActivationAdaptor(*this),
                                            QDBusConnection::ExportAllSlots);
        return BusOutcome::owned;
    }

    QDBusMessage activate = QDBusMessage::createMethodCall(m_busName, objectPath(m_busName), activationInterface,
                                                           QStringLiteral("Activate"));
    activate << QVariantMap();
    const QDBusMessage reply = QDBusConnection(bus).call(activate, QDBus::Block, activationTimeoutMSecs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        Log::app().error(u"No se pudo mostrar la ventana de la otra instancia: %{public}s", {reply.errorMessage()});
    else
        Log::app().info(u"Ohmcrest ya está en marcha; se muestra su ventana");
    return BusOutcome::forwarded;
}

bool SingleInstance::claimLock()
{
    QDir().mkpath(QFileInfo(m_lockPath).absolutePath());
    auto lock = std::make_unique<QLockFile>(m_lockPath);
    // Never stale by age, as a monitor runs for days: only a lock whose
    // process is gone is taken over.
    lock->setStaleLockTime(0);
    int failure = 0;
    const auto take = [&] {
        const bool taken = lock->tryLock(0);
        failure = errno;  // the failed create is the last call that set it
        return taken;
    };

    bool taken = take();
    if (!taken && lock->error() == QLockFile::LockFailedError) {
        if (isHeldByALiveProcess(m_lockPath)) {
            Log::app().info(u"Ohmcrest ya está en marcha con este almacén");
            return false;
        }
        // Left by no live process, yet not taken over: empty, or cut short
        // by a full disk, it names no process whose end would free it.
        lock->removeStaleLockFile();
        taken = take();
    }
    if (taken) {
        m_lock = std::move(lock);
        return true;
    }
    // A lock that cannot be made is no other monitor: this one goes on, and
    // the store, which cannot be written there either, says why.
    const QString reason = lock->error() == QLockFile::LockFailedError
                               ? QStringLiteral("el bloqueo que quedó no se puede quitar")
                               : FailureReason::ofErrno(failure);
    Log::app().error(u"No se pudo tomar el bloqueo %{private}s: %{public}s; se sigue sin él", {m_lockPath, reason});
    return true;
}

bool SingleInstance::isHeldByALiveProcess(const QString& lockPath)
{
    // A lock's holder keeps a native lock (flock) on the file while it runs,
    // and the kernel drops it when the process ends, whatever the file says.
    const int descriptor = ::open(QFile::encodeName(lockPath).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const bool held = ::flock(descriptor, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    ::close(descriptor);
    return held;
}

#include "SingleInstance.moc"
