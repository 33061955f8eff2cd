#include "App/OhmcrestApp.h"
#include "App/TerminationSignals.h"
#include "BuildConfig.h"

#include <QApplication>

#include <csignal>

int main(int argc, char** argv)
{
    // Past a file-size limit (ulimit -f) a write fails with EFBIG instead of
    // killing the process, so SQLite reports a full disk, which the store
    // handles like any other failed write.
    std::signal(SIGXFSZ, SIG_IGN);

    QApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Ohmcrest"));
    QCoreApplication::setApplicationVersion(QString::fromLatin1(BuildConfig::version));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(BuildConfig::bundleIdentifier));

    // SIGTERM and SIGINT leave through exec() like any quit, so everything
    // below is torn down in order and the store is closed cleanly.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &application, &QCoreApplication::quit);

    OhmcrestApp app;
    app.launch();
    return QApplication::exec();
}
