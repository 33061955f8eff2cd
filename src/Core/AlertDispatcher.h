#pragma once

#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/Timestamp.h"
#include "Domain/Services/AlertEngine.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPromise>

#include <memory>
#include <optional>

class AppSettings;
class DeviceRecord;
class NotificationService;
class StoreContext;

// After each tick: hands the live readings and the registered devices gone
// quiet to the alert engine, then stores, logs and posts every alert it
// raises, one post at a time. Alerts the store refuses are held here and
// stored with the next ones (the newest `maxHeldAlerts`), so a refusal
// leaves nothing in the store's context for another save to write.
// Main thread only.
class AlertDispatcher : public QObject {
    Q_OBJECT

public:
    using DeviceList = std::optional<QList<std::shared_ptr<DeviceRecord>>>;

    // `context`, `settings` and `notifications` must outlive the dispatcher.
    AlertDispatcher(StoreContext& context, const AppSettings& settings, NotificationService& notifications,
                    QObject* parent = nullptr);

    // Evaluates the readings (the hand-entered ones are left out) and the
    // registered devices (absent: none could be read). The future finishes
    // once every alert is stored and posted.
    QFuture<void> dispatch(Timestamp now, const QHash<QString, DeviceReading>& readings, const DeviceList& devices);

    static constexpr qsizetype maxHeldAlerts = 1000;

private:
    // Stores the new triggers with those held from refused saves.
    void store(const QList<AlertTrigger>& triggers);
    // Logs and posts the triggers from `from` on.
    void raise(const std::shared_ptr<const QList<AlertTrigger>>& triggers, qsizetype from,
               const std::shared_ptr<QPromise<void>>& done);

    StoreContext& m_context;
    const AppSettings& m_settings;
    NotificationService& m_notifications;
    AlertEngine m_engine;
    QList<AlertTrigger> m_held;  // refused by the store so far, oldest first
};
