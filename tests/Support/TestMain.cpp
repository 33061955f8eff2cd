#include <gtest/gtest.h>

#ifdef OHM_TEST_WIDGETS
#include <QApplication>
using TestApplication = QApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

// Every suite gets a Qt application object so event loops, D-Bus and timers
// work; suites of widgets get a widget application (offscreen in ctest).
int main(int argc, char** argv)
{
#ifdef OHM_TEST_WIDGETS
    // Also when ctest lists the tests, which it does without the tests' environment.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    TestApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
