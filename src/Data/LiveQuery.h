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
// inserted, deleted or assigned to, and fetches anew on the next read. A
// failed fetch reads as no records.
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

private:
    QPointer<StoreContext> m_context;
    FetchDescriptor<R> m_descriptor;
    QList<std::shared_ptr<R>> m_results;
    bool m_stale = true;
};
