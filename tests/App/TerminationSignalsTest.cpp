/*
 * Raises real signals in the test process to check that a live TerminationSignals turns them into
 * received() emissions from the event loop, in the order raised, and that destroying it restores
 * the SIGTERM handler it found.
 */
#include "App/TerminationSignals.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>

#include <csignal>

namespace {

TEST(TerminationSignals, DeliversTermAndIntOnTheEventLoopInOrder)
{
    TerminationSignals watcher;
    QSignalSpy received(&watcher, &TerminationSignals::received);

    // The watcher must already be alive: under the default action either signal would end the test
    // process.
    ASSERT_EQ(std::raise(SIGTERM), 0);
    ASSERT_EQ(std::raise(SIGINT), 0);
    // Nothing happens inside the handler itself; the loop delivers both.
    EXPECT_EQ(received.count(), 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.count() >= 2; }, 2000));
    // The wait ends at two, so one more pass lets a duplicate delivery show up.
    QCoreApplication::processEvents();
    ASSERT_EQ(received.count(), 2);
    EXPECT_EQ(received.at(0).at(0).toInt(), SIGTERM);
    EXPECT_EQ(received.at(1).at(0).toInt(), SIGINT);
}

TEST(TerminationSignals, PutsThePreviousHandlersBack)
{
    struct sigaction before = {};
    sigaction(SIGTERM, nullptr, &before);
    {
        TerminationSignals watcher;
        struct sigaction during = {};
        sigaction(SIGTERM, nullptr, &during);
        EXPECT_NE(during.sa_handler, before.sa_handler);
    }
    struct sigaction after = {};
    sigaction(SIGTERM, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
