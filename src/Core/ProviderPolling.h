#pragma once

#include "Domain/Models/DeviceReading.h"
#include "Domain/Models/MeasurementProvider.h"
#include "Domain/Models/ProviderAvailability.h"
#include "Domain/Models/Timestamp.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>

// Which providers a tick asks, their concurrent runs off the main thread,
// and each provider's last good result, which keeps feeding the merged
// readings between its runs. Main thread only, except the providers' own
// calls, which run on the polling's worker threads.
class ProviderPolling : public QObject {
    Q_OBJECT

public:
    using Providers = QList<std::shared_ptr<MeasurementProvider>>;

    // What one provider's run came back with.
    struct Result {
        QString id;
        ProviderAvailability availability = ProviderAvailability::available();
        QList<DeviceReading> readings;
        std::optional<QString> error;  // present when readings() failed, worded for the user
        QString errorDetail;           // the failure in its own words, for the log
    };
    // The merged readings, and their keys in provider order.
    struct Merge {
        QHash<QString, DeviceReading> readings;
        QList<QString> order;
    };

    explicit ProviderPolling(Providers providers, QObject* parent = nullptr);
    // Waits for the runs still under way: a provider that never returns
    // holds up the destruction.
    ~ProviderPolling() override;

    const Providers& providers() const { return m_providers; }

    // The providers, in order, not disabled, not still running from an
    // earlier tick, and with no cached result or one at least their minimum
    // interval old at `now`.
    Providers due(Timestamp now, const QSet<QString>& disabled) const;
    // Runs the providers concurrently; `done` gets the results in completion
    // order, on the main thread, once the last one is back. `done` runs even
    // for no providers, then before run() returns.
    void run(const Providers& providers, std::function<void(QList<Result>)> done);

    // Keeps a successful run's readings as the provider's last good result.
    void remember(const QString& id, Timestamp date, QList<DeviceReading> readings);
    // Drops a provider's last result, so it is due at the next tick.
    void forget(const QString& id) { m_cache.remove(id); }
    // Every cached reading by device key; of two providers reporting one
    // device, the later in provider order wins.
    Merge merge() const;

private:
    struct CacheEntry {
        Timestamp date;
        QList<DeviceReading> readings;
    };
    struct InFlight;
    struct Run;

    static Result runProvider(MeasurementProvider& provider, const QString& id);

    Providers m_providers;
    QHash<QString, CacheEntry> m_cache;  // provider id → last good run
    std::shared_ptr<InFlight> m_inFlight;
    // Declared last so it is destroyed first: its destructor waits for the
    // runs still under way, which report back to this object.
    QThreadPool m_pool;
};
