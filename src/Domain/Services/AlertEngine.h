#pragma once

#include "Domain/Models/AlertRules.h"
#include "Domain/Models/AlertTrigger.h"
#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/StaleCandidate.h"
#include "Domain/Models/Timestamp.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// Turns successive snapshots of the live readings into alerts. It remembers
// the previous snapshot, when each kind last fired for each device, and which
// devices were already reported stale; it knows no clock but the `now` it is
// given and does no input or output.
class AlertEngine {
public:
    using Readings = QHash<QString, DeviceReading>;  // device key → reading

    // Compares `current` with the previous evaluation, examines the stale
    // candidates in list order, and returns the alerts that pass the enabled
    // kinds and the cooldown. Triggers come grouped by device for the
    // transition rules, then vanished devices, then stale candidates.
    QList<AlertTrigger> evaluate(const Readings& current, const QList<StaleCandidate>& stale, const AlertRules& rules,
                                 Timestamp now);

    const Readings& previous() const { return m_previous; }
    // Cooldown key ("kind|deviceKey") → `now` of the evaluation that last fired under it.
    const QHash<QString, Timestamp>& lastFired() const { return m_lastFired; }
    const QSet<QString>& staleNotified() const { return m_staleNotified; }

    static QString cooldownKey(AlertKind kind, const QString& deviceKey);

private:
    struct Firing {
        const AlertRules& rules;
        Timestamp now;
        QList<AlertTrigger>& result;
    };

    void fire(Firing& firing, AlertKind kind, const QString& deviceKey, const QString& deviceName, QString message);
    void applyTransitionRules(Firing& firing, const QString& key, const DeviceReading& previous,
                              const DeviceReading& current);
    void reportVanished(Firing& firing, const Readings& current);
    void examineStale(Firing& firing, const QList<StaleCandidate>& stale);

    Readings m_previous;
    QHash<QString, Timestamp> m_lastFired;  // entries are never removed
    QSet<QString> m_staleNotified;
};
