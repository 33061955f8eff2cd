#include "Data/BackgroundSampleLoader.h"

#include "Data/HistoryRepository.h"
#include "Data/StoreContext.h"
#include "Data/StoreError.h"
#include "Domain/Models/DescribedError.h"
#include "Platform/Log.h"

#include <QFile>
#include <SQLiteCpp/SQLiteCpp.h>

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr int busyTimeoutMs = 2000;
// Virtual-machine steps between two looks at whether the load is still
// wanted: microseconds of work, so an abandoned read stops at once.
constexpr int stepsBetweenChecks = 1000;

}  // namespace

BackgroundSampleLoader::Failure BackgroundSampleLoader::failureOf(const std::exception& error)
{
    const auto* storeError = dynamic_cast<const StoreError*>(&error);
    if (!dynamic_cast<const DescribedError*>(&error)) {
        // In a library's words, or the standard library's: for the log.
        Log::persistence().error(u"Lectura del historial: %{public}s", {QString::fromUtf8(error.what())});
    }
    return {describeFailure(error), storeError && storeError->meansDamage()};
}

// The one thread of a loader. It takes the newest job only; a job that is
// superseded while it runs is dropped at the next check, its statement
// stopped by SQLite's progress handler. The handler, unlike
// sqlite3_interrupt(), cannot miss a statement that starts just after the
// request to stop, nor stop the next job's statement by mistake.
class BackgroundSampleLoader::Worker {
public:
    struct Job {
        quint64 number = 0;
        Request request;
        Compute compute;
        std::optional<QList<PowerSample>> samples;  // already fetched (store in memory)
        std::optional<Failure> failure;             // the fetch already failed
    };

    Worker(BackgroundSampleLoader& owner, QString filePath)
        : m_owner(&owner), m_filePath(std::move(filePath)), m_thread([this] { run(); })
    {}

    ~Worker()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    void setProbe(ProgressProbe probe)
    {
        const std::lock_guard lock(m_mutex);
        m_probe = std::move(probe);
    }

    void submit(Job job)
    {
        {
            const std::lock_guard lock(m_mutex);
            m_newest = job.number;
            m_next = std::move(job);
        }
        m_wake.notify_one();
    }

private:
    bool abandoned(quint64 number) const { return m_stopping || m_newest != number; }

    static int progress(void* self)
    {
        const auto* worker = static_cast<const Worker*>(self);
        if (worker->m_runningProbe)
            worker->m_runningProbe(worker->m_running);
        return worker->abandoned(worker->m_running) ? 1 : 0;
    }

    void run()
    {
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_mutex);
                m_wake.wait(lock, [this] { return m_stopping || m_next.has_value(); });
                if (m_stopping)
                    break;
                job = std::move(*m_next);
                m_next.reset();
                m_runningProbe = m_probe;
            }
            work(job);
        }
        m_reader.reset();  // closed on the thread that used it
    }

    void work(Job& job)
    {
        m_running = job.number;
        if (abandoned(job.number))
            return;
        if (job.failure) {
            post(job.number, {}, job.failure);
            return;
        }
        try {
            QList<PowerSample> samples = job.samples ? std::move(*job.samples) : fetch(job.request);
            if (abandoned(job.number))
                return;
            std::any result = job.compute ? job.compute(std::move(samples)) : std::any();
            if (!abandoned(job.number))
                post(job.number, std::move(result), std::nullopt);
        } catch (const std::exception& error) {
            fail(job.number, error);
        }
    }

    void fail(quint64 number, const std::exception& error)
    {
        if (abandoned(number))
            return;        // most likely stopped on purpose: nothing to report
        m_reader.reset();  // the next load opens the file afresh
        post(number, {}, failureOf(error));
    }

    QList<PowerSample> fetch(const Request& request)
    {
        if (!m_reader)
            m_reader = openReader();
        return HistoryRepository(*m_reader).samples(request.range, request.deviceKey, request.order, request.values);
    }

    std::unique_ptr<StoreContext> openReader()
    {
        try {
            auto db = std::make_unique<SQLite::Database>(QFile::encodeName(m_filePath).toStdString(),
                                                         SQLite::OPEN_READONLY | SQLite::OPEN_NOMUTEX);
            db->setBusyTimeout(busyTimeoutMs);
            db->exec("PRAGMA cache_size = -16384");
            db->exec("PRAGMA mmap_size = 268435456");
            sqlite3_progress_handler(db->getHandle(), stepsBetweenChecks, &Worker::progress, this);
            return std::make_unique<StoreContext>(std::move(db));
        } catch (const SQLite::Exception& error) {
            throw StoreError::opening(error, m_filePath);
        }
    }

    // Hands the answer to the loader's thread. The loader joins this thread
    // before it is destroyed, so it outlives every call posted here.
    void post(quint64 number, std::any result, std::optional<Failure> failure)
    {
        BackgroundSampleLoader* owner = m_owner;
        QMetaObject::invokeMethod(
            owner,
            [owner, number, result = std::move(result), failure = std::move(failure)]() mutable {
                owner->answer(number, std::move(result), std::move(failure));
            },
            Qt::QueuedConnection);
    }

    BackgroundSampleLoader* m_owner;
    const QString m_filePath;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::optional<Job> m_next;             // guarded by m_mutex
    ProgressProbe m_probe;                 // guarded by m_mutex
    ProgressProbe m_runningProbe;          // worker thread only
    std::atomic<bool> m_stopping = false;  // written under m_mutex
    std::atomic<quint64> m_newest = 0;
    std::atomic<quint64> m_running = 0;
    std::unique_ptr<StoreContext> m_reader;  // worker thread only
    std::thread m_thread;                    // last: starts once the rest exists
};

BackgroundSampleLoader::BackgroundSampleLoader(StoreContext& context, QObject* parent)
    : BackgroundSampleLoader(context, context.filePath(), parent)
{}

BackgroundSampleLoader::BackgroundSampleLoader(StoreContext& context, QString storeFilePath, QObject* parent)
    : QObject(parent),
      m_context(&context),
      m_filePath(std::move(storeFilePath)),
      m_worker(std::make_unique<Worker>(*this, m_filePath))
{}

BackgroundSampleLoader::~BackgroundSampleLoader()
{
    m_worker.reset();  // stops and joins before anything it may post to goes away
}

quint64 BackgroundSampleLoader::load(const Request& request, Compute compute)
{
    Worker::Job job{++m_latest, request, std::move(compute), std::nullopt, std::nullopt};
    if (m_filePath.isEmpty()) {
        try {
            if (!m_context)
                throw StoreError(QStringLiteral("El almacén ya no está abierto."));
            job.samples =
                HistoryRepository(*m_context).samples(request.range, request.deviceKey, request.order, request.values);
        } catch (const std::exception& error) {
            job.failure = failureOf(error);
        }
    }
    m_worker->submit(std::move(job));
    setLoading(true);
    return m_latest;
}

void BackgroundSampleLoader::setProgressProbe(ProgressProbe probe) { m_worker->setProbe(std::move(probe)); }

void BackgroundSampleLoader::answer(quint64 request, std::any result, std::optional<Failure> failure)
{
    if (failure && failure->damage && m_context)
        m_context->noteDamage(failure->message);
    if (request != m_latest)
        return;
    setLoading(false);
    if (failure)
        emit failed(request, failure->message);
    else
        emit loaded(request, result);
}

void BackgroundSampleLoader::setLoading(bool loading)
{
    if (m_loading == loading)
        return;
    m_loading = loading;
    emit loadingChanged(loading);
}
