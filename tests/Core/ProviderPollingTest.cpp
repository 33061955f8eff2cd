/*
 * Tests the layer below the service: which providers are due, how they are run, and how their
 * remembered results are merged. Running and remembering are separate steps: run() hands the
 * results to a callback, and the caller decides through remember() and forget() what due() and
 * merge() will work from. Most tests therefore fill the cache directly and pass the time in as an
 * argument, with no clock or waiting. Those that do run providers wait on the event loop, through
 * which the results come back.
 */
#include "Core/ProviderPolling.h"

#include "Core/MonitoringTestSupport.h"

#include <gtest/gtest.h>

#include <QScopeGuard>
#include <QTest>
#include <QThread>

using namespace MonitoringTest;

namespace {

QStringList ids(const ProviderPolling::Providers& providers)
{
    QStringList result;
    for (const auto& provider : providers)
        result.append(provider->id());
    return result;
}

// A polling of three providers with the battery's (1 s), USB's (15 s) and
// Bluetooth's (60 s) intervals, dated by hand.
class ProviderPollingTest : public ::testing::Test {
protected:
    // Runs `providers` and waits for their results.
    QList<ProviderPolling::Result> runAndWait(const ProviderPolling::Providers& providers)
    {
        std::optional<QList<ProviderPolling::Result>> results;
        polling.run(providers, [&](QList<ProviderPolling::Result> back) { results = std::move(back); });
        EXPECT_TRUE(QTest::qWaitFor([&] { return results.has_value(); }, 5000));
        return results.value_or(QList<ProviderPolling::Result>{});
    }
    // Gives each provider an empty successful result of the given date without running it, so that
    // the tests of due() depend on dates alone.
    void rememberAll(Timestamp date)
    {
        for (const auto& provider : polling.providers())
            polling.remember(provider->id(), date, {});
    }

    std::shared_ptr<FakeProvider> mac = std::make_shared<FakeProvider>(QStringLiteral("mac.battery"), 1);
    std::shared_ptr<FakeProvider> usb = std::make_shared<FakeProvider>(QStringLiteral("usb.devices"), 15,
                                                                       ProviderKind::usb);
    std::shared_ptr<FakeProvider> bt = std::make_shared<FakeProvider>(QStringLiteral("bluetooth.hid"), 60,
                                                                      ProviderKind::bluetooth);
    // Declared after the three providers because its initial value copies their pointers.
    ProviderPolling polling{ProviderPolling::Providers{mac, usb, bt}};
    Timestamp now = timestampFromMSecs(1'700'000'000'000);
};

}  // namespace

TEST_F(ProviderPollingTest, DueProvidersFollowTheirIntervalToTheMillisecond)
{
    EXPECT_EQ(ids(polling.due(now, {})), (QStringList{"mac.battery", "usb.devices", "bluetooth.hid"}))
        << "nothing cached yet: everything, in order";
    rememberAll(now);
    EXPECT_TRUE(polling.due(now, {}).isEmpty());
    // One millisecond short of the shortest interval nothing is due; at exactly 1 s the battery
    // is, so the limit itself counts as due.
    EXPECT_EQ(ids(polling.due(addSeconds(now, 0.999), {})), QStringList{});
    EXPECT_EQ(ids(polling.due(addSeconds(now, 1), {})), QStringList{"mac.battery"});
    // At 14.999 s USB is still a millisecond short, and at 15 s it joins the battery, in provider
    // order and not in order of age.
    EXPECT_EQ(ids(polling.due(addSeconds(now, 14.999), {})), QStringList{"mac.battery"});
    EXPECT_EQ(ids(polling.due(addSeconds(now, 15), {})), (QStringList{"mac.battery", "usb.devices"}));
    // At 60 s all three intervals have passed, so USB is missing purely because it is disabled.
    // The unknown id in the set has no effect.
    EXPECT_EQ(ids(polling.due(addSeconds(now, 60), {QStringLiteral("usb.devices"), QStringLiteral("no.such")})),
              (QStringList{"mac.battery", "bluetooth.hid"}))
        << "disabled ones never";
}

TEST_F(ProviderPollingTest, ACacheDateInTheFutureWaitsForItsInterval)
{
    rememberAll(now);
    const Timestamp setBack = addSeconds(now, -100);  // the wall clock is set back
    // The cached results now lie 100 s ahead, an age of -100 s. That counts as not yet due and not
    // as out of date.
    EXPECT_TRUE(polling.due(setBack, {}).isEmpty());
    EXPECT_TRUE(polling.due(addSeconds(setBack, 100.999), {}).isEmpty());
    // 101 s after the set-back time is 1 s after the cached date, just the battery's interval; the
    // 100.999 s above fell a millisecond short of it.
    EXPECT_EQ(ids(polling.due(addSeconds(setBack, 101), {})), QStringList{"mac.battery"});
}

TEST_F(ProviderPollingTest, AForgottenResultIsDueAtOnce)
{
    rememberAll(now);
    polling.forget(QStringLiteral("bluetooth.hid"));
    // No time has passed, so the other two stay cached, and the missing result alone makes
    // Bluetooth due.
    EXPECT_EQ(ids(polling.due(now, {})), QStringList{"bluetooth.hid"});
}

TEST_F(ProviderPollingTest, RunHandsBackEveryResultOnTheMainThreadAfterReturning)
{
    usb->setReadings({reading("usb.devices", "usb.A", "iPhone")});
    bt->failWith(QStringLiteral("sin adaptador"));
    // The three fakes now cover the three ways a run can end: with readings, with an error and
    // unavailable. None of them may keep the others' results from coming back.
    mac->setUnavailable(QStringLiteral("Sin batería"));
    std::optional<QList<ProviderPolling::Result>> results;
    Qt::HANDLE thread = nullptr;
    polling.run(polling.providers(), [&](QList<ProviderPolling::Result> back) {
        thread = QThread::currentThreadId();
        results = std::move(back);
    });
    EXPECT_FALSE(results) << "never from inside run()";
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.has_value(); }, 5000));
    EXPECT_EQ(thread, QThread::currentThreadId());
    ASSERT_EQ(results->size(), 3);

    // Looked up by id so that the checks do not depend on the order in which the results are
    // listed.
    QHash<QString, ProviderPolling::Result> byId;
    for (const auto& result : *results)
        byId.insert(result.id, result);
    EXPECT_EQ(byId.value("usb.devices").readings.size(), 1);
    EXPECT_FALSE(byId.value("usb.devices").error);
    EXPECT_EQ(byId.value("bluetooth.hid").error, QStringLiteral("sin adaptador"));
    // For an error with words meant for the user, both texts are the same; the detail is the one
    // that would carry a library's own wording.
    EXPECT_EQ(byId.value("bluetooth.hid").errorDetail, QStringLiteral("sin adaptador"));
    EXPECT_EQ(byId.value("mac.battery").availability, ProviderAvailability::unavailable("Sin batería"));
    EXPECT_TRUE(byId.value("mac.battery").readings.isEmpty());
}

TEST_F(ProviderPollingTest, RunningNothingAnswersBeforeReturning)
{
    bool answered = false;
    // With no provider to wait for, the callback runs inside run(), unlike with a list of
    // providers. A caller must have its state ready before the call, as the answer may come either
    // way.
    polling.run({}, [&](QList<ProviderPolling::Result> results) { answered = results.isEmpty(); });
    EXPECT_TRUE(answered);
}

TEST_F(ProviderPollingTest, AProviderStillRunningIsNotDueUntilItIsBack)
{
    usb->hold();
    const auto letGo = qScopeGuard([&] { usb->release(); });  // a failed check must not hang the pool
    std::optional<QList<ProviderPolling::Result>> results;
    polling.run({usb}, [&](QList<ProviderPolling::Result> back) { results = std::move(back); });
    ASSERT_TRUE(QTest::qWaitFor([&] { return usb->runs() == 1; }, 5000));
    // Nothing is remembered yet, so all three would be due; USB is left out because its run has
    // not come back.
    EXPECT_EQ(ids(polling.due(now, {})), (QStringList{"mac.battery", "bluetooth.hid"}));

    usb->release();
    ASSERT_TRUE(QTest::qWaitFor([&] { return results.has_value(); }, 5000));
    // run() by itself stores nothing for due(): without a remember() the returned provider counts
    // as never read.
    EXPECT_EQ(ids(polling.due(now, {})), (QStringList{"mac.battery", "usb.devices", "bluetooth.hid"}))
        << "back without a remembered result: due again";
}

TEST_F(ProviderPollingTest, TheMergeKeepsEachKeyOnceAndTheLaterProviderWins)
{
    // USB is remembered before the battery, against the provider order, so the outcome below
    // cannot come from the order of these calls.
    polling.remember(QStringLiteral("usb.devices"), now,
                     {reading("usb.devices", "shared", "Desde USB"), reading("usb.devices", "usb.A", "iPhone")});
    polling.remember(QStringLiteral("mac.battery"), now,
                     {reading("mac.battery", "mac.internal", "Mac"), reading("mac.battery", "shared", "Desde el Mac")});
    const auto merge = polling.merge();
    // The battery comes first and gives mac.internal and shared. USB then replaces the value of
    // shared, which keeps its place, and adds usb.A, so four readings become three keys.
    EXPECT_EQ(merge.order, (QList<QString>{"mac.internal", "shared", "usb.A"})) << "in provider order";
    ASSERT_EQ(merge.readings.size(), 3);
    EXPECT_EQ(merge.readings.value("shared").name, QStringLiteral("Desde USB"));

    polling.forget(QStringLiteral("usb.devices"));
    // The battery's reading of the shared key was hidden, not lost: each merge starts again from
    // the remembered results, so it reappears once USB's are forgotten.
    EXPECT_EQ(polling.merge().readings.value("shared").name, QStringLiteral("Desde el Mac"));
}
