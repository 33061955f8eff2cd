/*
 * Sends notifications to the desktop's server through asynchronous D-Bus calls. Each public method
 * goes through call(), which delivers the reply, or the error standing in for it, later from the
 * event loop. The two permission methods ask for the server's information just to learn whether it
 * answers. add() chains two calls, since the body's form depends on the capabilities the server
 * reports. Pending answers hang on m_calls and are dropped with the center, so their callbacks
 * then never run.
 */
#include "Platform/DBusNotificationCenter.h"

#include "BuildConfig.h"

#include <QCryptographicHash>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMessageAuthenticationCode>
#include <QRandomGenerator>
#include <QTimer>

#include <array>

namespace {

const QString objectPath = QStringLiteral("/org/freedesktop/Notifications");
const QString interfaceName = QStringLiteral("org.freedesktop.Notifications");
const QString applicationName = QStringLiteral("Ohmcrest");
// A server that does not answer within this time counts as absent.
constexpr int callTimeoutMs = 5000;

// An error may come without a message; its name, such as
// org.freedesktop.DBus.Error.ServiceUnknown, then stands in, so that a failure still has some
// text.
std::optional<QString> errorOf(const QDBusMessage& reply)
{
    if (reply.type() != QDBusMessage::ErrorMessage)
        return std::nullopt;
    return reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
}

// Drawn once per process from the system's random source.
const QByteArray& identifierKey()
{
    static const QByteArray key = [] {
        std::array<quint32, 8> words;
        QRandomGenerator::system()->fillRange(words.data(), words.size());
        // Copies the 8 words as 32 raw bytes; the copy is needed because the array ends with the
        // lambda.
        return QByteArray(reinterpret_cast<const char*>(words.data()), qsizetype(sizeof(words)));
    }();
    return key;
}

}  // namespace

DBusNotificationCenter::DBusNotificationCenter(QDBusConnection connection, QString service)
    : m_connection(std::move(connection)), m_service(std::move(service))
{}

void DBusNotificationCenter::call(const QString& method, const QVariantList& arguments, Reply done)
{
    auto message = QDBusMessage::createMethodCall(m_service, objectPath, interfaceName, method);
    message.setArguments(arguments);
    const QDBusPendingCall pending = m_connection.asyncCall(message, callTimeoutMs);
    if (pending.isFinished()) {
        // Without a bus the call has failed already and no watcher would ever
        // report it; the answer still arrives from the event loop, never from
        // inside this function.
        QTimer::singleShot(0, &m_calls, [done = std::move(done), reply = pending.reply()] { done(reply); });
        return;
    }
    // As a child of m_calls the watcher goes away with the center, and its unanswered callback
    // with it.
    auto* watcher = new QDBusPendingCallWatcher(pending, &m_calls);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                     [done = std::move(done)](QDBusPendingCallWatcher* finished) {
                         // Deferred, because the watcher is still emitting the signal that runs
                         // this handler.
                         finished->deleteLater();
                         done(finished->reply());
                     });
}

void DBusNotificationCenter::requestAuthorization(PermissionAnswer done)
{
    call(QStringLiteral("GetServerInformation"), {}, [done = std::move(done)](const QDBusMessage& reply) {
        const auto error = errorOf(reply);
        done(!error.has_value(), error);
    });
}

void DBusNotificationCenter::authorizationStatus(StatusAnswer done)
{
    call(QStringLiteral("GetServerInformation"), {}, [done = std::move(done)](const QDBusMessage& reply) {
        // Any error, a timeout included, reads as not determined rather than denied, and its text
        // is dropped; requestAuthorization() passes the text on.
        done(errorOf(reply) ? NotificationAuthorization::notDetermined : NotificationAuthorization::authorized);
    });
}

// The request is copied into the handler, as the caller's reference may be gone when the
// capabilities arrive. Using this there is sound because the answer is tied to m_calls and cannot
// outlive the center.
void DBusNotificationCenter::add(const NotificationRequest& request, AddAnswer done)
{
    // Servers that understand body markup would read "<", ">" and "&" in a
    // device name as markup, so the body is escaped for them only.
    call(QStringLiteral("GetCapabilities"), {},
         [this, request, done = std::move(done)](const QDBusMessage& capabilities) mutable {
             // A failed or empty answer counts as no markup and does not stop the notification:
             // Notify is still sent, and its own reply decides what done receives. With markup, "A
             // & B" goes out as "A &amp; B".
             const bool markup = !errorOf(capabilities) && !capabilities.arguments().isEmpty()
                                 && capabilities.arguments().constFirst().toStringList().contains(
                                     QStringLiteral("body-markup"));
             const QString body = markup ? request.body.toHtmlEscaped() : request.body;
             // The order and types are those of Notify's signature, hence the explicit uint and
             // int. Zero means that no earlier notification is replaced, the empty text that no
             // icon is named, the empty list that there are no actions, and -1 leaves the expiry
             // to the server.
             const QVariantList arguments{applicationName, uint(0),        QString(), request.title, body,
                                          QStringList(),   hints(request), int(-1)};
             call(QStringLiteral("Notify"), arguments,
                  [done = std::move(done)](const QDBusMessage& reply) { done(errorOf(reply)); });
         });
}

QVariantMap DBusNotificationCenter::hints(const NotificationRequest& request)
{
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QString::fromLatin1(BuildConfig::bundleIdentifier));
    hints.insert(QStringLiteral("x-ohmcrest-identifier"), opaqueIdentifier(request.identifier));
    // One of the two sound hints is present in each case, so silence is asked for outright and not
    // left to the server's default.
    if (request.playsDefaultSound)
        hints.insert(QStringLiteral("sound-name"), QStringLiteral("message-new-instant"));
    else
        hints.insert(QStringLiteral("suppress-sound"), true);
    return hints;
}

QString DBusNotificationCenter::opaqueIdentifier(const QString& identifier)
{
    const QByteArray mac = QMessageAuthenticationCode::hash(identifier.toUtf8(), identifierKey(),
                                                            QCryptographicHash::Sha256);
    // Keeps the first 16 of the 32 hash bytes, which makes 32 hexadecimal digits. The key is drawn
    // anew in each process, so the result cannot be matched across restarts.
    return QString::fromLatin1(mac.first(16).toHex());
}
