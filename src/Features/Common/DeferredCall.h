#pragma once

#include <QObject>

#include <functional>

// A call made once on the next pass of the event loop, however often it is
// asked for before then: several changes in one pass make one refresh, and a
// control is never destroyed inside its own signal. The call is dropped with
// its context object.
class DeferredCall {
public:
    DeferredCall(QObject* context, std::function<void()> call);

    void schedule();

private:
    QObject* m_context;
    std::function<void()> m_call;
    bool m_pending = false;
};
