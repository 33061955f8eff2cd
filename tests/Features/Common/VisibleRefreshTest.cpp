/*
 * Checks when a refresh asked of VisibleRefresh runs: at once while the view is visible, otherwise
 * once on its next show, however many requests came in between. The counts are read straight after
 * show(), so the waiting refresh has to run within that call.
 */
#include "Features/Common/VisibleRefresh.h"

#include <QCoreApplication>
#include <QWidget>

#include <gtest/gtest.h>

namespace {

// A view inside a window, as screens are; refreshes counts what ran.
struct ViewInWindow {
    ViewInWindow() { window.resize(200, 100); }

    QWidget window;
    QWidget* view = new QWidget(&window);
    int refreshes = 0;
    // Must stay the last member: it needs view when constructed and goes before the window, which
    // deletes view.
    VisibleRefresh refresh{view, [this] { ++refreshes; }};
};

TEST(VisibleRefresh, RunsAtOnceWhileTheViewIsVisible)
{
    ViewInWindow v;
    v.window.show();
    v.refresh.request();
    EXPECT_EQ(v.refreshes, 1);
    v.refresh.request();
    EXPECT_EQ(v.refreshes, 2);
}

TEST(VisibleRefresh, AskedWhileHiddenRunsOnceOnTheNextShow)
{
    ViewInWindow v;
    v.window.show();
    v.window.close();
    v.refresh.request();
    v.refresh.request();
    // Gives anything queued a chance to run, so a refresh merely postponed to the event loop would
    // be caught.
    QCoreApplication::processEvents();
    EXPECT_EQ(v.refreshes, 0);

    v.window.show();
    EXPECT_EQ(v.refreshes, 1);
    v.window.hide();
    v.window.show();
    EXPECT_EQ(v.refreshes, 1);
}

TEST(VisibleRefresh, AViewHiddenInsideAShownWindowWaitsForItsOwnShow)
{
    ViewInWindow v;
    v.window.show();
    v.view->hide();
    v.refresh.request();
    EXPECT_EQ(v.refreshes, 0);
    v.view->show();
    EXPECT_EQ(v.refreshes, 1);
}

}  // namespace
