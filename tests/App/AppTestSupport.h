#pragma once

#include "App/AppEnvironment.h"
#include "BuildConfig.h"
#include "Domain/Models/MeasurementProvider.h"
#include "Platform/NotificationCenter.h"
#include "Platform/PreferenceStore.h"
#include "Support/ScopedEnvironment.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QObject>
#include <QTemporaryDir>
#include <QTimer>

#include <atomic>
#include <memory>

// A scratch home: HOME and the XDG data and config folders point into a
// temporary folder for as long as it lives, then are put back.
class ScratchHome {
public:
    ScratchHome() { QDir().mkpath(home()); }
    ScratchHome(const ScratchHome&) = delete;
    ScratchHome& operator=(const ScratchHome&) = delete;

    QString path(const QString& relative) const { return m_dir.filePath(relative); }
    QString home() const { return path(QStringLiteral("home")); }

private:
    QByteArray inside(const char* folder) const { return QFile::encodeName(path(QString::fromLatin1(folder))); }

    QTemporaryDir m_dir;
    ScopedEnvironment m_home{"HOME", inside("home")};
    ScopedEnvironment m_config{"XDG_CONFIG_HOME", inside("config")};
    ScopedEnvironment m_data{"XDG_DATA_HOME", inside("data")};
};

// A notification server that answers with a fixed status and counts what it
// is asked. Answers come from the event loop, never from inside the call, and
// are dropped when the center goes first.
class FakeNotificationCenter final : public NotificationCenter {
public:
    struct Calls {
        NotificationAuthorization status = NotificationAuthorization::notDetermined;
        int statusQueries = 0;
        int permissionRequests = 0;
        int posted = 0;
    };

    explicit FakeNotificationCenter(std::shared_ptr<Calls> calls) : m_calls(std::move(calls)) {}

    void requestAuthorization(PermissionAnswer done) override
    {
        ++m_calls->permissionRequests;
        QTimer::singleShot(0, &m_answers, [done = std::move(done)] { done(false, std::nullopt); });
    }
    void authorizationStatus(StatusAnswer done) override
    {
        ++m_calls->statusQueries;
        QTimer::singleShot(0, &m_answers, [calls = m_calls, done = std::move(done)] { done(calls->status); });
    }
    void add(const NotificationRequest&, AddAnswer done) override
    {
        ++m_calls->posted;
        QTimer::singleShot(0, &m_answers, [done = std::move(done)] { done(std::nullopt); });
    }

private:
    std::shared_ptr<Calls> m_calls;
    QObject m_answers;  // pending answers die with it
};

// A provider due on every tick that reports nothing and counts its runs.
class CountingProvider final : public MeasurementProvider {
public:
    QString id() const override { return QStringLiteral("test.counting"); }
    QString displayName() const override { return QStringLiteral("Contador"); }
    ProviderKind kind() const override { return ProviderKind::system; }
    double minimumInterval() const override { return 0; }
    QString capabilities() const override { return {}; }
    ProviderAvailability availability() override { return ProviderAvailability::available(); }
    QList<DeviceReading> readings() override
    {
        ++runs;
        return {};
    }

    std::atomic<int> runs = 0;
};

// Seams that keep an environment inside `home`: its preferences, no earlier
// identity's data unless a test puts some there, a counted notification
// server and one counting provider.
inline AppEnvironment::Seams scratchSeams(PreferenceStore& defaults, const ScratchHome& home,
                                          const std::shared_ptr<FakeNotificationCenter::Calls>& calls,
                                          const std::shared_ptr<CountingProvider>& provider)
{
    AppEnvironment::Seams seams;
    seams.defaults = &defaults;
    seams.legacyData = home.home() + QStringLiteral("/Library/Containers/")
                       + QLatin1String(BuildConfig::legacyBundleIdentifier) + QStringLiteral("/Data");
    seams.notificationCenter = std::make_unique<FakeNotificationCenter>(calls);
    seams.providers = MonitoringService::Providers{provider};
    return seams;
}
