#pragma once

#include <QApplication>

// The application object of the benchmark run, made by the benchmarks' main()
// and gone when main() returns, before the exit handlers run: a Qt
// application destroyed by them outlives the parts of Qt its destructor uses.
// A widget application, so the shell's windows can be built too; offscreen
// unless the caller chose a platform.
inline QCoreApplication& benchApplication()
{
    Q_ASSERT(QCoreApplication::instance());
    return *QCoreApplication::instance();
}
