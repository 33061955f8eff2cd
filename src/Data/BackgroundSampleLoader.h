#pragma once

#include "Data/SampleOrder.h"
#include "Data/SampleValues.h"
#include "Domain/Models/PowerSample.h"
#include "Domain/Models/Timestamp.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

#include <any>
#include <exception>
#include <functional>
#include <memory>
#include <optional>

class StoreContext;

// Reads stored samples and works them up away from the main thread, so that
// a screen showing weeks of history never blocks the interface.
//
//   BackgroundSampleLoader loader(env.mainContext());        // main thread
//   connect(&loader, &BackgroundSampleLoader::loaded, this,
//           [](quint64, const std::any& result) { use(std::any_cast<Summary>(result)); });
//   connect(&loader, &BackgroundSampleLoader::failed, this,
//           [](quint64, const QString& message) { show(message); });
//   loader.load({range, deviceKey}, [](QList<PowerSample>&& samples) -> std::any {
//       return summarise(samples);                            // runs on the worker
//   });
//
// - load() returns at once with the request's number (1, 2, …). The samples
//   are those HistoryRepository::samples() gives for the request (both ends
//   of the range included, in the request's order); `compute` receives them on the
//   worker thread and its value is handed to loaded().
// - Only the newest request is answered: a load supersedes every earlier one,
//   which is abandoned (a running SQLite statement stops within a few
//   thousand steps) and never reaches loaded() or failed().
// - loaded() and failed() are emitted on the loader's (main) thread, from the
//   event loop, never from inside load().
// - A failed read (or an exception from `compute`) is reported by failed()
//   with the store's message, or a general one for a failure that is not
//   the store's (its own words go to the log); the next load tries again.
//   Damage the read finds in the store file is noted on `context`.
// - With a store file the worker reads through a read-only connection of its
//   own (the store is in WAL mode, so it reads beside the main context's
//   writes); it sees what has been saved, not the main context's pending
//   changes. With a store in memory, which no second connection can reach,
//   the samples are fetched by the main context inside load(); only
//   `compute` then runs on the worker.
// - Destroying the loader abandons the current load and waits only for a
//   running `compute` to return. `compute` runs beside the main thread: let
//   it capture values, not the caller's objects, and never wait on the main
//   thread.
class BackgroundSampleLoader final : public QObject {
    Q_OBJECT

public:
    struct Request {
        TimeRange range;
        std::optional<QString> deviceKey;  // none: every device
        SampleOrder order = SampleOrder::byTime;
        SampleValues values = SampleValues::all;
    };
    using Compute = std::function<std::any(QList<PowerSample>&&)>;
    // Called on the worker thread each time a running read looks whether its
    // load is still wanted, with the load's number, before it looks. Lets a
    // test see that an abandoned read stopped early rather than ran on.
    using ProgressProbe = std::function<void(quint64 request)>;

    // Reads the file behind `context`, or through `context` itself when the
    // store lives in memory.
    explicit BackgroundSampleLoader(StoreContext& context, QObject* parent = nullptr);
    // Reads the store file at `storeFilePath`; an empty path reads through
    // `context` on the calling thread.
    BackgroundSampleLoader(StoreContext& context, QString storeFilePath, QObject* parent = nullptr);
    ~BackgroundSampleLoader() override;

    quint64 load(const Request& request, Compute compute);
    // Takes effect from the next load on.
    void setProgressProbe(ProgressProbe probe);

    // From load() until the newest request is answered.
    bool isLoading() const { return m_loading; }
    // Number of the newest request; 0 before the first.
    quint64 latestRequest() const { return m_latest; }

signals:
    void loaded(quint64 request, const std::any& result);
    void failed(quint64 request, const QString& message);
    void loadingChanged(bool loading);

private:
    class Worker;
    // Why a load failed, worded for the user; `damage` when the store file
    // was found damaged or incomplete.
    struct Failure {
        QString message;
        bool damage = false;
    };

    static Failure failureOf(const std::exception& error);
    void answer(quint64 request, std::any result, std::optional<Failure> failure);
    void setLoading(bool loading);

    QPointer<StoreContext> m_context;
    QString m_filePath;
    quint64 m_latest = 0;
    bool m_loading = false;
    std::unique_ptr<Worker> m_worker;
};
