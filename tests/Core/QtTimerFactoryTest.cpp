/*
 * Checks the timers a QtTimerFactory makes against a running Qt event loop: a start gives one
 * callback, made later from the loop, and stopping or destroying the timer before then gives none.
 * The first two tests count callbacks in a local variable and turn the loop, with QTest::qWaitFor
 * or through settle(), before reading it.
 */
#include "Core/QtTimerFactory.h"

#include <gtest/gtest.h>

#include <QTest>

using namespace std::chrono_literals;

namespace {

// Runs the event loop until a 0 ms timer started now has fired: whatever
// fell due before it, a run that should not happen included, has had its
// turn by then. A wait for nothing to happen without a sleep.
void settle(QtTimerFactory& factory, TimerFactory::Precision precision)
{
    bool fired = false;
    auto sentinel = factory.makeTimer(QStringLiteral("sentinel"), precision, [&] { fired = true; });
    sentinel->start(0ms);
    // A failed ASSERT leaves only this helper; the calling test still goes on to its own checks.
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired; }, 2000));
}

TEST(QtTimerFactory, FiresOncePerStartFromTheEventLoop)
{
    QtTimerFactory factory;
    int fired = 0;
    auto timer = factory.makeTimer(QStringLiteral("t"), TimerFactory::Precision::precise, [&] { ++fired; });
    EXPECT_FALSE(timer->isActive());
    timer->start(0ms);
    EXPECT_TRUE(timer->isActive());
    EXPECT_EQ(fired, 0) << "never from inside start()";
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 1; }, 2000));
    EXPECT_FALSE(timer->isActive()) << "single shot";
    settle(factory, TimerFactory::Precision::precise);
    EXPECT_EQ(fired, 1);

    // The same timer starts again after firing: the single shot is per start, not per timer.
    timer->start(5ms);
    EXPECT_EQ(timer->interval(), 5ms);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired == 2; }, 2000));
}

TEST(QtTimerFactory, StoppingOrDestroyingCancelsThePendingRun)
{
    QtTimerFactory factory;
    int fired = 0;
    auto stopped = factory.makeTimer(QStringLiteral("s"), TimerFactory::Precision::coarse, [&] { ++fired; });
    auto destroyed = factory.makeTimer(QStringLiteral("d"), TimerFactory::Precision::coarse, [&] { ++fired; });
    stopped->start(0ms);
    destroyed->start(0ms);
    stopped->stop();
    destroyed.reset();
    settle(factory, TimerFactory::Precision::coarse);
    EXPECT_EQ(fired, 0);
}

TEST(QtTimerFactory, OutOfRangeDelaysAreClampedToWhatTheEventLoopHolds)
{
    QtTimerFactory factory;
    auto timer = factory.makeTimer(QStringLiteral("t"), TimerFactory::Precision::coarse, [] {});
    // 2^63 - 1 ms comes back as 2^31 - 1 ms, about 24.8 days. The loop is not turned in this test,
    // so only interval() is checked.
    timer->start(std::chrono::milliseconds(std::numeric_limits<std::int64_t>::max()));
    EXPECT_EQ(timer->interval(), std::chrono::milliseconds(std::numeric_limits<int>::max()));
    timer->start(-5ms);
    EXPECT_EQ(timer->interval(), 0ms);
}

}  // namespace
