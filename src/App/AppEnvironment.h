#pragma once

#include "Core/MonitoringService.h"
#include "Features/Common/ViewEnvironment.h"
#include "Platform/NotificationCenter.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class AppSettings;
class LaunchAtLoginService;
class ManualDeviceProvider;
class NotificationService;
class PreferenceStore;
class StoreContainer;
class StoreContext;

// The composition root: creates, in a fixed order, every long-lived object
// of the application (settings, notification and login-item services, the
// store, the manual-entry provider and the monitoring service), starts
// monitoring and keeps the main window's section. One per process, created
// on the main thread and kept until the process ends.
class AppEnvironment final : public ViewEnvironment {
    Q_OBJECT

public:
    // What start-up takes from the machine, each defaulted to the running
    // application's own; tests replace them.
    struct Seams {
        // The identity the application runs under (runningBundleIdentifier()).
        std::optional<QString> bundleIdentifier;
        // Where the earlier identity's data lie (LegacyMigration::legacyDataLocation()).
        std::optional<QString> legacyData;
        // The preferences (PreferenceStore::standard()); must outlive the environment.
        PreferenceStore* defaults = nullptr;
        // Opens the on-disk store (false) or an in-memory one (true)
        // (PersistenceSchema::makeContainer); throws on failure.
        std::function<std::unique_ptr<StoreContainer>(bool inMemory)> makeContainer;
        // The desktop's notification server (the session bus's).
        std::unique_ptr<NotificationCenter> notificationCenter;
        // The providers to poll (defaultProviders()).
        std::optional<MonitoringService::Providers> providers;
        // Why the store on disk must not be touched this session, as a
        // sentence for the user: the lock that keeps a second monitor off it
        // could not be made (SingleInstance::lockFailure()). Absent to use it.
        std::optional<QString> storeUnavailable;
    };

    explicit AppEnvironment(QObject* parent = nullptr);
    explicit AppEnvironment(Seams seams, QObject* parent = nullptr);
    ~AppEnvironment() override;

    // $OHMCREST_BUNDLE_IDENTIFIER when set, else the built-in identifier.
    static QString runningBundleIdentifier();

    StoreContainer& container() const { return *m_container; }
    AppSettings& settings() const override { return *m_settings; }
    NotificationService& notifications() const override { return *m_notifications; }
    LaunchAtLoginService& launchAtLogin() const override { return *m_launchAtLogin; }
    MonitoringService& monitor() const override { return *m_monitor; }
    StoreContext& mainContext() const override;
    // The preferences the settings are kept in.
    PreferenceStore& defaults() const { return *m_defaults; }

    // Absent when the on-disk store opened; otherwise why this session's
    // data will not be kept.
    const std::optional<QString>& storeError() const override { return m_storeError; }

private:
    void importLegacyData(const Seams& seams);
    void openStore(const Seams& seams);
    void askForNotificationsOnce();

    // Destroyed in reverse order: the monitor before the services it uses,
    // the store last.
    PreferenceStore* m_defaults = nullptr;
    std::unique_ptr<StoreContainer> m_container;
    std::unique_ptr<AppSettings> m_settings;
    std::unique_ptr<NotificationService> m_notifications;
    std::unique_ptr<LaunchAtLoginService> m_launchAtLogin;
    std::unique_ptr<MonitoringService> m_monitor;
    std::optional<QString> m_storeError;
};
