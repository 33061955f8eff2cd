/*
 * Holds back a refresh while its view is hidden: request() leaves a flag, and an event filter on
 * the view calls viewShown(), which repeats the request. Three requests while hidden give one
 * refresh.
 */
#include "Features/Common/VisibleRefresh.h"

#include <QEvent>
#include <QWidget>

namespace {

// Tells when the watched view is shown, including when its window is.
class ShowWatch final : public QObject {
public:
    explicit ShowWatch(std::function<void()> shown) : m_shown(std::move(shown)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            m_shown();
        // The base returns false, so the view still handles its own event.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_shown;
};

}  // namespace

VisibleRefresh::VisibleRefresh(QWidget* view, std::function<void()> refresh)
    : m_view(view), m_refresh(std::move(refresh)), m_showWatch(std::make_unique<ShowWatch>([this] { viewShown(); }))
{
    m_view->installEventFilter(m_showWatch.get());
}

VisibleRefresh::~VisibleRefresh() = default;

void VisibleRefresh::request()
{
    if (!m_view->isVisible()) {
        m_waitingForShow = true;
        return;
    }
    // Cleared first, so a request made during the refresh can set it again.
    m_waitingForShow = false;
    m_refresh();
}

void VisibleRefresh::viewShown()
{
    if (m_waitingForShow)
        request();
}
