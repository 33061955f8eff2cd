/*
 * Sets up what screen tests need: a Spanish default locale and a view environment that runs on an
 * in-memory store and a temporary folder. A test adds records through the environment, hands it to
 * a screen, and calls its tick to run a monitoring round over the fake providers. Store, settings,
 * monitor and fakes are shared by the test and the screen, so a change made by one is seen by the
 * other. Time comes from one manual clock that moves only when told to.
 */
#pragma once

#include "Core/MonitoringTestSupport.h"
#include "Data/AlertEventRecord.h"
#include "Data/ChargerRecord.h"
#include "Data/DeviceRecord.h"
#include "Data/PortAssignmentRecord.h"
#include "Domain/Models/DeviceKey.h"
#include "Features/Common/ViewEnvironment.h"
#include "Infrastructure/System/LaunchAtLoginService.h"
#include "Platform/XdgAutostartEntry.h"
#include "Support/ManualClock.h"

#include <QLocale>

namespace ViewTest {

using MonitoringTest::FakeProvider;
using MonitoringTest::reading;

// Spanish number formatting for the duration of a test.
class LocaleScope {
public:
    // The current default is saved in the initialiser list, before the body replaces it. Saving it
    // later would store the new locale and the destructor would restore nothing.
    explicit LocaleScope(const QLocale& locale = QLocale(QLocale::Spanish, QLocale::Spain)) : m_previous(QLocale())
    {
        QLocale::setDefault(locale);
    }
    ~LocaleScope() { QLocale::setDefault(m_previous); }

private:
    QLocale m_previous;
};

// The environment screens are handed, over a real in-memory store, real
// settings in a temporary file and a real monitor fed by fake providers.
class TestEnvironment final : public ViewEnvironment {
public:
    TestEnvironment() : TestEnvironment(StoreContainer::openInMemory()) {}
    // Over a given store, e.g. a file in a temporary folder.
    explicit TestEnvironment(std::unique_ptr<StoreContainer> store)
        : prefs(dir.filePath(QStringLiteral("prefs.plist"))),
          appSettings(prefs),
          container(std::move(store)),
          notificationService(std::make_unique<MonitoringTest::FakeCenter>()),
          loginService(std::make_unique<XdgAutostartEntry>(dir.filePath(QStringLiteral("config")),
                                                           QStringLiteral("/usr/bin/ohmcrest"))),
          service(std::make_unique<MonitoringService>(container->mainContext(), appSettings, notificationService,
                                                      MonitoringService::Providers{mac, devices}, manual, clock))
    {}

    // The interface methods are const yet return mutable references, hence the casts. They are
    // valid only while the environment itself is not declared const.
    AppSettings& settings() const override { return const_cast<AppSettings&>(appSettings); }
    MonitoringService& monitor() const override { return *service; }
    StoreContext& mainContext() const override { return container->mainContext(); }
    NotificationService& notifications() const override
    {
        return const_cast<NotificationService&>(notificationService);
    }
    LaunchAtLoginService& launchAtLogin() const override { return const_cast<LaunchAtLoginService&>(loginService); }
    const std::optional<QString>& storeError() const override { return error; }

    // One monitoring round over what the fake providers hold now.
    bool tick()
    {
        // Time moves before the round, so two rounds in a row never see the same moment.
        clock.advance(61);
        return ::finishes(service->tick());
    }

    std::shared_ptr<DeviceRecord> addDevice(const QString& name, std::optional<QString> sourceKey)
    {
        // The clock steps before the record is built from it, so records added one after another
        // see different times.
        clock.advance(1);
        auto record = std::make_shared<DeviceRecord>(name, QString(), QString(), DeviceCategory::smartphone,
                                                     std::move(sourceKey), clock);
        mainContext().insert(record);
        mainContext().save();
        return record;
    }

    std::shared_ptr<ChargerRecord> addCharger(const QString& name, const QString& profileID)
    {
        clock.advance(1);
        auto record = std::make_shared<ChargerRecord>(name, profileID, clock);
        mainContext().insert(record);
        // Ports are synced after the insert and before the save, so both land in the same save. A
        // profile ID that yields no profile leaves the charger without synced ports.
        if (const auto profile = record->profile())
            record->syncPorts(*profile, mainContext());
        mainContext().save();
        return record;
    }

    std::shared_ptr<AlertEventRecord> addAlert(AlertKind kind, bool isRead = false)
    {
        clock.advance(1);
        auto record = std::make_shared<AlertEventRecord>(AlertTrigger{
            kind, QStringLiteral("usb.1"), QStringLiteral("iPhone"), QStringLiteral("Mensaje"), clock.now()});
        record->setIsRead(isRead);
        mainContext().insert(record);
        mainContext().save();
        return record;
    }

    // Members are built in this order and destroyed in reverse. The folder comes first because the
    // settings and autostart paths lie inside it, and it is removed last.
    QTemporaryDir dir;
    PreferenceStore prefs;
    AppSettings appSettings;
    std::unique_ptr<StoreContainer> container;
    NotificationService notificationService;
    // Over a real autostart entry under the temporary folder's "config".
    LaunchAtLoginService loginService;
    ManualClock clock{timestampFromMSecs(1'700'000'000'000)};
    std::shared_ptr<FakeProvider> mac = std::make_shared<FakeProvider>(QStringLiteral("mac.battery"), 1);
    std::shared_ptr<FakeProvider> devices = std::make_shared<FakeProvider>(QStringLiteral("usb.devices"), 1,
                                                                           ProviderKind::usb);
    std::shared_ptr<ManualDeviceProvider> manual = std::make_shared<ManualDeviceProvider>();
    // Declared after the clock, providers, settings and store, because its constructor is given
    // all of them. Moving it up would pass members that are not built yet.
    std::unique_ptr<MonitoringService> service;
    std::optional<QString> error;
};

}  // namespace ViewTest
