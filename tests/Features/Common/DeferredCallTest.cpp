#include "Features/Common/DeferredCall.h"

#include <QCoreApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

TEST(DeferredCall, ManyAsksInOnePassMakeOneCallOnTheNextPass)
{
    QObject context;
    int calls = 0;
    DeferredCall call(&context, [&] { ++calls; });
    call.schedule();
    call.schedule();
    call.schedule();
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls > 0; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);

    call.schedule();
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls == 2; }));
}

TEST(DeferredCall, IsDroppedWithItsContext)
{
    int calls = 0;
    auto context = std::make_unique<QObject>();
    auto call = std::make_unique<DeferredCall>(context.get(), [&] { ++calls; });
    call->schedule();
    context.reset();
    call.reset();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(calls, 0);
}

}  // namespace
