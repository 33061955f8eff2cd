#include "App/OhmcrestApp.h"
#include "App/TerminationSignals.h"
#include "BuildConfig.h"

#include <QApplication>

int main(int argc, char** argv)
{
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
