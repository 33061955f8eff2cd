#include "App/AppEnvironment.h"

#include "App/DefaultProviders.h"
#include "BuildConfig.h"
#include "Core/AppSettings.h"
#include "Core/SentenceText.h"
#include "Core/WhenFinished.h"
#include "Data/LegacyMigration.h"
#include "Data/PersistenceSchema.h"
#include "Data/StoreContainer.h"
#include "Data/StoreContext.h"
#include "Domain/Models/DescribedError.h"
#include "Infrastructure/Providers/ManualDeviceProvider.h"
#include "Infrastructure/System/LaunchAtLoginService.h"
#include "Infrastructure/System/NotificationService.h"
#include "Platform/Log.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PreferenceStore.h"

#include <exception>

AppEnvironment::AppEnvironment(QObject* parent) : AppEnvironment(Seams{}, parent) {}

AppEnvironment::AppEnvironment(Seams seams, QObject* parent) : ViewEnvironment(parent)
{
    m_defaults = seams.defaults ? seams.defaults : &PreferenceStore::standard();
    if (!seams.makeContainer)
        seams.makeContainer = &PersistenceSchema::makeContainer;

    // The import must come before anything reads the preferences, so the
    // settings hold the imported values from their first moment. It writes
    // the store, so not while another monitor may be using it.
    if (!seams.storeUnavailable)
        importLegacyData(seams);
    m_settings = std::make_unique<AppSettings>(*m_defaults);
    m_notifications = seams.notificationCenter
                          ? std::make_unique<NotificationService>(std::move(seams.notificationCenter))
                          : std::make_unique<NotificationService>();
    m_launchAtLogin = std::make_unique<LaunchAtLoginService>();
    openStore(seams);

    auto manualProvider = std::make_shared<ManualDeviceProvider>();
    auto providers = seams.providers ? std::move(*seams.providers) : defaultProviders();
    m_monitor = std::make_unique<MonitoringService>(m_container->mainContext(), *m_settings, *m_notifications,
                                                    std::move(providers), std::move(manualProvider));
    // A session on the temporary store must not mark this computer as set up.
    m_monitor->setStorePersists(!m_storeError);
    // Monitoring begins before any window exists.
    m_monitor->start();
    askForNotificationsOnce();
}

AppEnvironment::~AppEnvironment() = default;

QString AppEnvironment::runningBundleIdentifier()
{
    const QString overridden = qEnvironmentVariable("OHMCREST_BUNDLE_IDENTIFIER");
    return overridden.isEmpty() ? QString::fromLatin1(BuildConfig::bundleIdentifier) : overridden;
}

StoreContext& AppEnvironment::mainContext() const { return m_container->mainContext(); }

void AppEnvironment::importLegacyData(const Seams& seams)
{
    // Under the earlier identity itself there is nothing to import from.
    const QString identifier = seams.bundleIdentifier.value_or(runningBundleIdentifier());
    if (identifier == QLatin1String(BuildConfig::legacyBundleIdentifier))
        return;
    const QString legacyData = seams.legacyData.value_or(LegacyMigration::legacyDataLocation());
    LegacyMigration::run(legacyData, PersistenceSchema::storeURL(), *m_defaults);
}

void AppEnvironment::openStore(const Seams& seams)
{
    QString description;
    if (seams.storeUnavailable) {
        description = *seams.storeUnavailable;
        Log::persistence().fault(u"No se pudo abrir el almacén: %{public}s", {description});
    } else {
        try {
            m_container = seams.makeContainer(false);
            return;
        } catch (const std::exception& error) {
            // The failure's own words for the log; for the window, a general
            // sentence when they are not Spanish.
            Log::persistence().fault(u"No se pudo abrir el almacén: %{public}s", {QString::fromUtf8(error.what())});
            description = describeFailure(error);
        }
    }
    // The reasons are worded to follow a colon; here one follows a full stop.
    m_storeError = QStringLiteral("No se pudo abrir la base de datos local; los datos de esta sesión no se "
                                  "guardarán. ")
                   + asSentence(description);
    try {
        m_container = seams.makeContainer(true);
    } catch (const std::exception& error) {
        Log::persistence().fault(u"No se pudo abrir el almacén: %{public}s", {QString::fromUtf8(error.what())});
        qFatal("No se pudo abrir el almacén en memoria: %s", error.what());
    }
}

void AppEnvironment::askForNotificationsOnce()
{
    // Not awaited: start-up goes on while the desktop answers. The service
    // records the answer. The watcher belongs to the environment, so nothing
    // runs once the environment is gone, nor for a refresh that was cancelled.
    whenFinished(m_notifications->refreshStatus(), this, [this](const QFuture<void>& refreshed) {
        if (refreshed.isCanceled())
            return;
        if (m_settings->notificationsEnabled()
            && m_notifications->authorization() == NotificationAuthorization::notDetermined)
            m_notifications->requestAuthorization();
    });
}
