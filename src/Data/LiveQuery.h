#pragma once

#include "Data/ReadRetry.h"
#include "Data/StoreContext.h"
#include "Data/StoreRead.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <optional>

// The signal half of a live query; templates cannot declare signals.
class LiveQuerySignals : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    // The results may differ from the last ones read; read them again.
    void resultsChanged();
};

// A query kept current: it goes stale whenever a record of its type is
// inserted, deleted or assigned to, and fetches anew on the next read; its
// count is asked of the store apart, so a query that is only counted never
// fetches. A read the store refuses is part of the answer: results() and
// count() then carry its failure and no value, so nobody can take it for no
// records. A failed read is tried again on its own causes only: a change of
// its type, the store found readable for its type, or a retry the store
// asks for (the monitoring round's tick); never because another read
// succeeded, which would read on without end while one table stays unreadable.
template <typename R>
class LiveQuery : public LiveQuerySignals {
public:
    using Results = StoreRead<QList<std::shared_ptr<R>>>;
    using Count = StoreRead<qsizetype>;

    LiveQuery(StoreContext& context, FetchDescriptor<R> descriptor, QObject* parent = nullptr)
        : LiveQuerySignals(parent), m_context(&context), m_descriptor(std::move(descriptor))
    {
        connect(&context, &StoreContext::changed, this, [this](RecordType type) {
            if (type == R::type)
                goStale();
        });
        onReadRetry(context, R::type, this, [this] { retryIfFailed(); });
    }

    const Results& results()
    {
        if (m_stale && m_context) {
            m_results = tryRead([this] { return m_context->template fetch<R>(m_descriptor); });
            m_stale = false;
        }
        return m_results;
    }

    // How many records match the predicate, whatever limit the fetch has.
    const Count& count()
    {
        if (m_countStale && m_context) {
            m_count = tryRead([this] { return m_context->template fetchCount<R>(m_descriptor.predicate); });
            m_countStale = false;
        }
        return m_count;
    }

private:
    void goStale()
    {
        m_stale = true;
        m_countStale = true;
        emit resultsChanged();
    }

    void retryIfFailed()
    {
        const bool resultsFailed = !m_stale && m_results.failure;
        const bool countFailed = !m_countStale && m_count.failure;
        m_stale = m_stale || resultsFailed;
        m_countStale = m_countStale || countFailed;
        if (resultsFailed || countFailed)
            emit resultsChanged();
    }

    QPointer<StoreContext> m_context;
    FetchDescriptor<R> m_descriptor;
    Results m_results{QList<std::shared_ptr<R>>(), std::nullopt};
    Count m_count{0, std::nullopt};
    bool m_stale = true;
    bool m_countStale = true;
};
