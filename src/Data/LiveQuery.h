#pragma once

#include "Data/StoreContext.h"
#include "Data/StoreError.h"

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
// fetches. A read the store refuses is kept as a failure, never as "no
// records": results() and count() then give nothing and failure() or
// countFailure() say why, until the store can be read again, which is
// announced like a change.
template <typename R>
class LiveQuery : public LiveQuerySignals {
public:
    LiveQuery(StoreContext& context, FetchDescriptor<R> descriptor, QObject* parent = nullptr)
        : LiveQuerySignals(parent), m_context(&context), m_descriptor(std::move(descriptor))
    {
        connect(&context, &StoreContext::changed, this, [this](RecordType type) {
            if (type == R::type)
                goStale();
        });
        connect(&context, &StoreContext::readable, this, [this] {
            if (m_failure || m_countFailure)
                goStale();
        });
    }

    QList<std::shared_ptr<R>> results()
    {
        if (m_stale && m_context) {
            try {
                m_results = m_context->template fetch<R>(m_descriptor);
                m_failure.reset();
            } catch (const StoreError& error) {
                m_results.clear();
                m_failure = error.text();
            }
            m_stale = false;
        }
        return m_results;
    }

    // How many records match the predicate, whatever limit the fetch has.
    qsizetype count()
    {
        if (m_countStale && m_context) {
            try {
                m_count = m_context->template fetchCount<R>(m_descriptor.predicate);
                m_countFailure.reset();
            } catch (const StoreError& error) {
                m_count = 0;
                m_countFailure = error.text();
            }
            m_countStale = false;
        }
        return m_count;
    }

    // Why the last fetch failed, worded for the user; absent when it succeeded.
    const std::optional<QString>& failure()
    {
        results();
        return m_failure;
    }
    // Why the last count failed; absent when it succeeded.
    const std::optional<QString>& countFailure()
    {
        count();
        return m_countFailure;
    }

private:
    void goStale()
    {
        m_stale = true;
        m_countStale = true;
        emit resultsChanged();
    }

    QPointer<StoreContext> m_context;
    FetchDescriptor<R> m_descriptor;
    QList<std::shared_ptr<R>> m_results;
    qsizetype m_count = 0;
    std::optional<QString> m_failure;
    std::optional<QString> m_countFailure;
    bool m_stale = true;
    bool m_countStale = true;
};
