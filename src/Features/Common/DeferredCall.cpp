#include "Features/Common/DeferredCall.h"

#include <QTimer>

DeferredCall::DeferredCall(QObject* context, std::function<void()> call) : m_context(context), m_call(std::move(call))
{}

void DeferredCall::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, m_context, [this] {
        m_pending = false;
        m_call();
    });
}
