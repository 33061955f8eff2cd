#include "App/SingleInstance.h"

#include "App/InstanceLock.h"
#include "Platform/Log.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QVariantMap>

namespace {

const QString activationInterface = QStringLiteral("org.freedesktop.Application");
// A running monitor answers at once; an owner that crashed or hangs never
// does, and a relaunch must not wait long on it before the lock decides.
constexpr int activationTimeoutMSecs = 1000;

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

SingleInstance::SingleInstance(QString busName, QString storeFolder, std::chrono::milliseconds lockPatience,
                               QObject* parent)
    : QObject(parent),
      m_busName(std::move(busName)),
      m_storeFolder(std::move(storeFolder)),
      m_lockPatience(lockPatience)
{
    if (auto* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &SingleInstance::giveUpBusName);
}

SingleInstance::~SingleInstance() = default;

QString SingleInstance::objectPath(const QString& busName)
{
    QString path = QLatin1Char('/') + busName;
    path.replace(QLatin1Char('.'), QLatin1Char('/')).replace(QLatin1Char('-'), QLatin1Char('_'));
    return path;
}

SingleInstance::Role SingleInstance::claim(const QDBusConnection& bus)
{
    const BusOutcome onBus = claimBusName(bus);
    if (onBus == BusOutcome::forwarded)
        return Role::secondary;
    // Also with the name: a monitor on another session's bus may use this store.
    if (!claimLock())
        return Role::secondary;
    if (onBus == BusOutcome::unanswered)
        queueForBusName(bus);
    return Role::primary;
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
        m_bus = bus;
        exportActivation(bus);
        return BusOutcome::owned;
    }

    QDBusMessage activate = QDBusMessage::createMethodCall(m_busName, objectPath(m_busName), activationInterface,
                                                           QStringLiteral("Activate"));
    activate << QVariantMap();
    const QDBusMessage reply = QDBusConnection(bus).call(activate, QDBus::Block, activationTimeoutMSecs);
    if (reply.type() != QDBusMessage::ReplyMessage) {
        Log::app().error(u"La instancia que tiene el nombre en el bus no respondió: %{public}s; decide el bloqueo",
                         {reply.errorMessage()});
        return BusOutcome::unanswered;
    }
    Log::app().info(u"Ohmcrest ya está en marcha; se muestra su ventana");
    return BusOutcome::forwarded;
}

void SingleInstance::queueForBusName(const QDBusConnection& bus)
{
    // The bus hands the name over once its owner is gone; until then a later
    // launch gets no answer either, and finds the lock held.
    m_bus = bus;
    exportActivation(bus);
    const auto queued = bus.interface()->registerService(m_busName, QDBusConnectionInterface::QueueService,
                                                         QDBusConnectionInterface::DontAllowReplacement);
    if (!queued.isValid())
        Log::app().error(u"Bus de sesión: %{public}s", {queued.error().message()});
    else if (queued.value() != QDBusConnectionInterface::ServiceRegistered)
        Log::app().notice(u"El nombre en el bus sigue siendo de otro proceso; se espera a que lo deje");
}

void SingleInstance::exportActivation(const QDBusConnection& bus)
{
    QDBusConnection(bus).registerObject(objectPath(m_busName), new ActivationAdaptor(*this),
                                        QDBusConnection::ExportAllSlots);
}

void SingleInstance::giveUpBusName()
{
    if (!m_bus)
        return;
    m_bus->unregisterObject(objectPath(m_busName));
    if (m_bus->interface())
        m_bus->interface()->unregisterService(m_busName);
    m_bus.reset();
}

bool SingleInstance::claimLock()
{
    auto lock = std::make_unique<InstanceLock>(m_storeFolder);
    // Whoever holds it did not answer on this bus: a monitor of another
    // session, or one that is ending and lets go within moments.
    const InstanceLock::Outcome outcome = lock->acquire(m_lockPatience);
    if (outcome == InstanceLock::Outcome::heldElsewhere) {
        Log::app().info(u"Ohmcrest ya está en marcha con este almacén");
        return false;
    }
    if (outcome == InstanceLock::Outcome::taken) {
        m_lock = std::move(lock);
        return true;
    }
    // No other monitor, yet nothing would keep one off the store: this one
    // runs without the store on disk.
    m_lockFailure =
        QStringLiteral("No se pudo crear el bloqueo del almacén (%1): %2").arg(lock->failure(), m_storeFolder);
    Log::app().error(u"No se pudo tomar el bloqueo %{private}s: %{public}s; los datos de esta sesión no se guardarán",
                     {m_storeFolder, lock->failure()});
    return true;
}

#include "SingleInstance.moc"
