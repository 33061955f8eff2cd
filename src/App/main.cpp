#include "App/AppEnvironment.h"
#include "App/OhmcrestApp.h"
#include "App/QtTextTranslation.h"
#include "App/SingleInstance.h"
#include "App/TerminationSignals.h"
#include "BuildConfig.h"
#include "Data/PersistenceSchema.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>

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
    const QtTextTranslation qtTexts;

    // Decided before anything touches the preferences or the store: a second
    // launch only brings the running monitor's window forward.
    SingleInstance instance(AppEnvironment::runningBundleIdentifier(),
                            QFileInfo(PersistenceSchema::storeURL()).absolutePath());
    if (instance.claim(QDBusConnection::sessionBus()) == SingleInstance::Role::secondary)
        return 0;

    // SIGTERM and SIGINT leave through exec() like any quit, so everything
    // below is torn down in order and the store is closed cleanly.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &application, &QCoreApplication::quit);

    // Without the lock nothing keeps another monitor off the store on disk,
    // so this session keeps its data in memory and says why.
    OhmcrestApp::Options options;
    options.environment.storeUnavailable = instance.lockFailure();
    OhmcrestApp app(std::move(options));
    QObject::connect(&instance, &SingleInstance::showRequested, &app,
                     [&app] { app.open(app.environment().selection()); });
    app.launch();
    return QApplication::exec();
}
