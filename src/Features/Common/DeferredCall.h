#pragma once

#include "Features/Common/VisibleRefresh.h"

#include <functional>

class QWidget;

// A view's refresh made once on the next pass of the event loop, however
// often it is asked for before then: several changes in one pass make one
// refresh, and a control is never destroyed inside its own signal. Like any
// visible refresh it waits while the view is hidden and runs once on its
// next show. The call is dropped with its view.
class DeferredCall {
public:
    DeferredCall(QWidget* view, std::function<void()> call);

    void schedule();

private:
    QWidget* m_view;
    VisibleRefresh m_refresh;
    bool m_pending = false;
};
