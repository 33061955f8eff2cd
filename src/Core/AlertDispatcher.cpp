/*
 * Runs one alert round per dispatch() call. It gathers candidates for staleness and the live
 * readings, lets the engine turn them into triggers, saves those, and then logs and posts them.
 * Saving is done before dispatch() returns, while posting goes on from one finished notification
 * to the next and ends the returned future. Only m_held and the engine carry state from one round
 * to the next.
 */
#include "Core/AlertDispatcher.h"

#include "Core/AppSettings.h"
#include "Core/SaveChanges.h"
#include "Core/WhenFinished.h"
#include "Data/AlertEventRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/StoreContext.h"
#include "Domain/Models/ProviderId.h"
#include "Infrastructure/System/NotificationService.h"
#include "Platform/Log.h"

AlertDispatcher::AlertDispatcher(StoreContext& context, const AppSettings& settings, NotificationService& notifications,
                                 QObject* parent)
    : QObject(parent), m_context(context), m_settings(settings), m_notifications(notifications)
{}

QFuture<void> AlertDispatcher::dispatch(Timestamp now, const QHash<QString, DeviceReading>& readings,
                                        const DeviceList& devices)
{
    // Unread devices make no stale candidate this round; the engine keeps
    // what it already told, so none is told twice once they can be read.
    QList<StaleCandidate> stale;
    for (const auto& record : devices.value_or(QList<std::shared_ptr<DeviceRecord>>())) {
        const QString key = record->readingKey();
        if (record->sourceKey()) {
            // A device with a source is a candidate only while it has no reading in this round.
            // One that was never seen has no time to count from and is left out.
            if (!readings.contains(key) && record->lastSeenAt())
                stale.append(StaleCandidate{key, record->name(), *record->lastSeenAt()});
        } else if (record->manualUpdatedAt()) {
            // Without a source, the age counts from the last manual update, whether or not
            // `readings` holds an entry for the device.
            stale.append(StaleCandidate{key, record->name(), *record->manualUpdatedAt()});
        }
    }

    AlertEngine::Readings current;
    for (auto it = readings.cbegin(); it != readings.cend(); ++it) {
        if (it->providerID != ProviderId::manual)
            current.insert(it.key(), it.value());
    }

    // Shared, because the callbacks in raise() still need the list after this function has
    // returned.
    auto triggers = std::make_shared<const QList<AlertTrigger>>(
        m_engine.evaluate(current, stale, m_settings.alertRules(), now));
    store(*triggers);
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    raise(triggers, 0, done);
    return done->future();
}

void AlertDispatcher::store(const QList<AlertTrigger>& triggers)
{
    // With no new triggers the save is still tried while older ones are held, so a quiet round can
    // clear the backlog.
    if (triggers.isEmpty() && m_held.isEmpty())
        return;
    m_held.append(triggers);
    // Drops from the front, where the oldest are: 990 held and 30 new make 1020, so the first 20
    // go.
    if (const qsizetype excess = m_held.size() - maxHeldAlerts; excess > 0) {
        m_held.remove(0, excess);
        Log::alerts().error(u"Alertas sin guardar: %ld descartadas", {qlonglong(excess)});
    }
    // Records are built afresh from the held triggers on every attempt, so a retry does not depend
    // on objects from a refused save.
    const SaveResult saved = changeAndSave(m_context, [this] {
        for (const auto& trigger : std::as_const(m_held))
            m_context.insert(std::make_shared<AlertEventRecord>(trigger));
    });
    if (saved.succeeded())
        m_held.clear();
}

void AlertDispatcher::raise(const std::shared_ptr<const QList<AlertTrigger>>& triggers, qsizetype from,
                            const std::shared_ptr<QPromise<void>>& done)
{
    for (qsizetype index = from; index < triggers->size(); ++index) {
        const AlertTrigger& trigger = triggers->at(index);
        Log::alerts().info(u"Alerta %{public}s · %{private}s", {storedForm(trigger.kind), trigger.deviceName});
        // Asked again for each trigger, so switching notifications off midway stops the remaining
        // posts, while the loop still logs those alerts.
        if (m_settings.notificationsEnabled()) {
            // Other ticks may run their steps while the desktop answers.
            whenFinished(m_notifications.post(trigger), this,
                         [this, triggers, index, done](const QFuture<void>&) { raise(triggers, index + 1, done); });
            // The callback resumes at the next index; going on with the loop here would post
            // several at once.
            return;
        }
    }
    done->finish();
}
