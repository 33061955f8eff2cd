/*
 * Checks that a PowerSourceObserver runs its action for changes from a shared source, and stops
 * once the observer or its owner is gone. Tests that need a change wrap a ScriptedEvents with
 * share(), keep the returned handle plus a downcast pointer to it, and call fire() to emit
 * changed(). They rely on a running QCoreApplication, whose thread counts as the main one.
 */
#include "Infrastructure/System/PowerSourceObserver.h"

#include "Platform/UdevPowerSupplyMonitor.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <thread>

namespace {

// Stands in for the system's notification; the test decides when it fires.
class ScriptedEvents : public PowerSupplyEvents {
public:
    void fire() { emit changed(); }
};

}  // namespace

TEST(PowerSourceObserver, RunsTheActionOncePerChangeOnTheMainThread)
{
    auto events = PowerSourceObserver::share(std::make_unique<ScriptedEvents>());
    auto* scripted = static_cast<ScriptedEvents*>(events.get());
    QObject owner;
    int calls = 0;
    QThread* callingThread = nullptr;
    PowerSourceObserver observer(events, &owner, [&] {
        ++calls;
        callingThread = QThread::currentThread();
    });
    EXPECT_TRUE(observer.hasSource());
    // No event loop runs between firing and checking, so the action has to run inside fire()
    // itself.
    scripted->fire();
    scripted->fire();
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(callingThread, QCoreApplication::instance()->thread());
}

TEST(PowerSourceObserver, NoChangeReachesADestroyedObserver)
{
    auto events = PowerSourceObserver::share(std::make_unique<ScriptedEvents>());
    auto* scripted = static_cast<ScriptedEvents*>(events.get());
    QObject owner;
    int calls = 0;
    {
        PowerSourceObserver observer(events, &owner, [&] { ++calls; });
        scripted->fire();
    }
    // The test's own handle keeps the source alive, so this is a real emission: a count still at 1
    // shows that delivery ended with the observer.
    scripted->fire();
    EXPECT_EQ(calls, 1);
}

TEST(PowerSourceObserver, NoChangeReachesADestroyedOwner)
{
    auto events = PowerSourceObserver::share(std::make_unique<ScriptedEvents>());
    auto* scripted = static_cast<ScriptedEvents*>(events.get());
    auto owner = std::make_unique<QObject>();
    int calls = 0;
    PowerSourceObserver observer(events, owner.get(), [&] { ++calls; });
    // The observer outlives its owner here, so the next change and later its own destruction both
    // happen with the owner gone.
    owner.reset();
    scripted->fire();
    EXPECT_EQ(calls, 0);
}

TEST(PowerSourceObserver, ReleasedOnAnotherThreadItsSourceGoesOnTheMainThread)
{
    auto events = PowerSourceObserver::share(std::make_unique<ScriptedEvents>());
    QThread* destroyedOn = nullptr;
    QObject::connect(events.get(), &QObject::destroyed, [&] { destroyedOn = QThread::currentThread(); });
    QObject owner;
    // Moving the handle leaves the observer with the last reference, so its reset on the worker
    // releases the source. The connection to destroyed has to be made earlier, while events still
    // points at the object.
    auto observer = std::make_unique<PowerSourceObserver>(std::move(events), &owner, [] {});

    std::thread([&] { observer.reset(); }).join();
    EXPECT_EQ(destroyedOn, nullptr);
    // The worker has only posted the deletion. Without an event loop, deferred deletes must be
    // requested by type before they run.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(destroyedOn, QCoreApplication::instance()->thread());
}

TEST(PowerSourceObserver, WithoutASourceItStaysSilent)
{
    QObject owner;
    PowerSourceObserver observer(nullptr, &owner, [] { FAIL() << "no source, no change"; });
    EXPECT_FALSE(observer.hasSource());
}

TEST(PowerSourceObserver, TheSystemObserverWatchesUdevWhereUdevGivesAMonitor)
{
    // udev may give no monitor in a sandbox; the observer then stays silent.
    const bool udevGivesAMonitor = UdevPowerSupplyMonitor::create() != nullptr;
    QObject owner;
    // This constructor is given no source and looks for one itself, so its outcome must match the
    // probe above.
    PowerSourceObserver observer(&owner, [] {});
    EXPECT_EQ(observer.hasSource(), udevGivesAMonitor);
}
