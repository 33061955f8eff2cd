#include "Core/ProviderPolling.h"

#include "Domain/Models/DescribedError.h"

#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <exception>

// Provider ids whose run has not come back; workers take themselves out.
struct ProviderPolling::InFlight {
    QMutex mutex;
    QSet<QString> ids;
};

// One call of run() until its last provider is back.
struct ProviderPolling::Run {
    qsizetype expected = 0;
    QMutex mutex;  // guards results while providers come back
    QList<Result> results;
    std::function<void(QList<Result>)> done;
};

ProviderPolling::ProviderPolling(Providers providers, QObject* parent)
    : QObject(parent), m_providers(std::move(providers)), m_inFlight(std::make_shared<InFlight>())
{
    // One thread per provider: with at most one run of each provider under
    // way, a provider that hangs never keeps another one from a thread.
    m_pool.setMaxThreadCount(std::max<int>(1, static_cast<int>(m_providers.size())));
}

ProviderPolling::~ProviderPolling() = default;

ProviderPolling::Providers ProviderPolling::due(Timestamp now, const QSet<QString>& disabled) const
{
    QSet<QString> inFlight;
    {
        QMutexLocker lock(&m_inFlight->mutex);
        inFlight = m_inFlight->ids;
    }
    Providers result;
    for (const auto& provider : m_providers) {
        const QString id = provider->id();
        if (disabled.contains(id) || inFlight.contains(id))
            continue;
        const auto cached = m_cache.constFind(id);
        if (cached == m_cache.cend() || secondsBetween(cached->date, now) >= provider->minimumInterval())
            result.append(provider);
    }
    return result;
}

void ProviderPolling::run(const Providers& providers, std::function<void(QList<Result>)> done)
{
    if (providers.isEmpty()) {
        done({});
        return;
    }
    auto run = std::make_shared<Run>();
    run->expected = providers.size();
    run->done = std::move(done);
    {
        QMutexLocker lock(&m_inFlight->mutex);
        for (const auto& provider : providers)
            m_inFlight->ids.insert(provider->id());
    }
    for (const auto& provider : providers) {
        // On a worker thread. A failure of any kind becomes a failed result
        // instead of escaping into the tick. The provider leaves the
        // in-flight set as soon as it is back, so a slow companion in the
        // same tick never holds it up; the last one back wakes the main
        // thread once for the whole run.
        m_pool.start([this, provider, id = provider->id(), run, inFlight = m_inFlight] {
            Result result = runProvider(*provider, id);
            {
                QMutexLocker lock(&inFlight->mutex);
                inFlight->ids.remove(result.id);
            }
            bool last = false;
            {
                QMutexLocker lock(&run->mutex);
                run->results.append(std::move(result));
                last = run->results.size() == run->expected;
            }
            if (last) {
                QMetaObject::invokeMethod(
                    this, [run] { run->done(std::move(run->results)); }, Qt::QueuedConnection);
            }
        });
    }
}

ProviderPolling::Result ProviderPolling::runProvider(MeasurementProvider& provider, const QString& id)
{
    Result result;
    result.id = id;
    try {
        result.availability = provider.availability();
        if (result.availability.isAvailable())
            result.readings = provider.readings();
    } catch (const std::exception& error) {
        result.error = describeFailure(error);
        result.errorDetail = QString::fromUtf8(error.what());
    } catch (...) {
        result.error = QStringLiteral("Error desconocido");
        result.errorDetail = *result.error;
    }
    return result;
}

void ProviderPolling::remember(const QString& id, Timestamp date, QList<DeviceReading> readings)
{
    m_cache.insert(id, CacheEntry{date, std::move(readings)});
}

ProviderPolling::Merge ProviderPolling::merge() const
{
    Merge merge;
    for (const auto& provider : m_providers) {
        const auto cached = m_cache.constFind(provider->id());
        if (cached == m_cache.cend())
            continue;
        for (const auto& reading : cached->readings) {
            if (!merge.readings.contains(reading.deviceKey))
                merge.order.append(reading.deviceKey);
            merge.readings.insert(reading.deviceKey, reading);
        }
    }
    return merge;
}
