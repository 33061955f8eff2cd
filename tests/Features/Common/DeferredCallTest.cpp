/*
 * Checks that repeated requests to refresh a view collapse into one call, made on a later pass of
 * the event loop or, for a hidden view, when it is shown. The tests schedule, run the loop by hand
 * and count the calls.
 */
#include "Features/Common/DeferredCall.h"

#include <QCoreApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A view inside a window, as screens are; calls counts its refreshes.
struct ViewInWindow {
    ViewInWindow() { window.resize(200, 100); }

    QWidget window;
    // The view is the window's child, so showing or hiding the window does the same to it. Members
    // are destroyed in reverse order, so call goes before the view it watches.
    QWidget* view = new QWidget(&window);
    int calls = 0;
    DeferredCall call{view, [this] { ++calls; }};
};

TEST(DeferredCall, ManyAsksInOnePassMakeOneCallOnTheNextPass)
{
    ViewInWindow shown;
    shown.window.show();
    shown.call.schedule();
    shown.call.schedule();
    shown.call.schedule();
    EXPECT_EQ(shown.calls, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.calls > 0; }));
    // A further pass would bring out a second call left in the queue.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown.calls, 1);

    // A finished call must not block later requests, so asking again makes the count 2.
    shown.call.schedule();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown.calls == 2; }));
}

TEST(DeferredCall, AskedWhileHiddenRunsOnceWhenShownAndNotBefore)
{
    // How the view comes to be hidden when the refresh is asked for, or
    // before the next pass of the event loop runs it.
    struct Case {
        const char* name;
        std::function<void(ViewInWindow&)> hideAndAsk;
    };
    const Case cases[] = {
        {"never shown", [](ViewInWindow& v) { v.call.schedule(); }},
        {"window closed",
         [](ViewInWindow& v) {
             v.window.show();
             v.window.close();
             v.call.schedule();
             v.call.schedule();
         }},
        {"closed before the pass",
         [](ViewInWindow& v) {
             v.window.show();
             v.call.schedule();
             v.window.hide();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewInWindow v;
        c.hideAndAsk(v);
        // The second pass catches work that the first one queued.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_EQ(v.calls, 0);

        // Before the window is drawn, so what appears is current.
        v.window.show();
        // No events are processed between show and this check, so the call has to happen during
        // show itself.
        EXPECT_EQ(v.calls, 1);
        QCoreApplication::processEvents();
        v.window.hide();
        // Showing the window again must not repeat the call, as the request was used up the first
        // time.
        v.window.show();
        QCoreApplication::processEvents();
        EXPECT_EQ(v.calls, 1);
    }
}

TEST(DeferredCall, ShowingCallsNothingWhenNothingWasAsked)
{
    ViewInWindow v;
    v.window.show();
    v.window.hide();
    v.window.show();
    QCoreApplication::processEvents();
    EXPECT_EQ(v.calls, 0);
}

TEST(DeferredCall, IsDroppedWithItsView)
{
    int calls = 0;
    auto view = std::make_unique<QWidget>();
    view->show();
    auto call = std::make_unique<DeferredCall>(view.get(), [&] { ++calls; });
    call->schedule();
    // The view goes first while a request is still pending, the reverse of the order in
    // ViewInWindow. Neither destroying call afterwards nor the later passes may run the function.
    view.reset();
    call.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

}  // namespace
