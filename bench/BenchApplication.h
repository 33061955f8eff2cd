#pragma once

#include <QApplication>

// One application object for the whole benchmark run. A widget application,
// so the shell's windows can be built too; offscreen unless the caller
// chose a platform.
inline QCoreApplication& benchApplication()
{
    if (QCoreApplication* existing = QCoreApplication::instance())
        return *existing;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "ohmcrest_bench";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
    return app;
}
