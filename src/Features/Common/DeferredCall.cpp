#include "Features/Common/DeferredCall.h"

#include <QTimer>
#include <QWidget>

DeferredCall::DeferredCall(QWidget* view, std::function<void()> call) : m_view(view), m_refresh(view, std::move(call))
{}

void DeferredCall::schedule()
{
    // Hidden, the view's next show brings the refresh; no pass is waited for.
    if (!m_view->isVisible()) {
        m_refresh.request();
        return;
    }
    if (m_pending)
        return;
    m_pending = true;
    QTimer::singleShot(0, m_view, [this] {
        m_pending = false;
        m_refresh.request();
    });
}
