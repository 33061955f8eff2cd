#pragma once

#include <QTest>

// Whether the future finishes within the timeout, the event loop running
// meanwhile so answers queued on it can arrive.
template <typename Future>
bool finishes(const Future& future, int timeoutMSecs = 5000)
{
    return QTest::qWaitFor([&] { return future.isFinished(); }, timeoutMSecs);
}
