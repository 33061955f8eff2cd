#include <gtest/gtest.h>

#include <QCoreApplication>

// Every suite gets a Qt application object so event loops, D-Bus and timers
// work; widget suites need none beyond what the offscreen platform gives.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
