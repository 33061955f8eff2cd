#pragma once

#include "Data/StoreContext.h"
#include "Data/StoreError.h"

#include <QObject>
#include <QPointer>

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
// fetches. A failed fetch reads as no records, a failed count as none.
template <typename R>
class LiveQuery : public LiveQuerySignals {
public:
    LiveQuery(StoreContext& context, FetchDescriptor<R> descriptor, QObject* parent = nullptr)
        : LiveQuerySignals(parent), m_context(&context), m_descriptor(std::move(descriptor))
    {
        connect(&context, &StoreContext::changed, this, [this](RecordType type) {
            if (type != R::type)
                return;
            m_stale = true;
            m_countStale = true;
            emit resultsChanged();
        });
    }

    QList<std::shared_ptr<R>> results()
    {
        if (m_stale && m_context) {
            try {
                m_results = m_context->template fetch<R>(m_descriptor);
            } catch (const StoreError&) {
                m_results.clear();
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
            } catch (const StoreError&) {
                m_count = 0;
            }
            m_countStale = false;
        }
        return m_count;
    }

private:
    QPointer<StoreContext> m_context;
    FetchDescriptor<R> m_descriptor;
    QList<std::shared_ptr<R>> m_results;
    qsizetype m_count = 0;
    bool m_stale = true;
    bool m_countStale = true;
};
