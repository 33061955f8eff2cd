/*
 * Checks how settings are read from the preference store, written back and reported when a save
 * fails. A stored value of the wrong type or outside its range gives way to the default, with
 * looser rules for a few keys. Setters write through to the store at once, while their signals
 * follow rules that differ between assigning a value and editing a set in place. A failed save
 * leaves the new value in force and its keys marked unsaved until a later save succeeds. Tests
 * that care about the file itself open a second store on the same path.
 */
#include "Core/AppSettings.h"

#include "Platform/PreferenceStore.h"
#include "Support/WriteLimits.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <climits>
#include <functional>

#include <sys/stat.h>

namespace {

// The set in force when nothing usable is stored. The stale-device and charging started or ended
// alerts are not in it, so tests use them as rules that start off.
const QSet<AlertKind> defaultAlerts{AlertKind::fullyCharged, AlertKind::lowBattery, AlertKind::disconnected,
                                    AlertKind::highPower};

class AppSettingsTest : public ::testing::Test {
protected:
    QString path() const { return dir.filePath(QStringLiteral("prefs.plist")); }

    // Settings over a store that holds `key` = `value`.
    std::unique_ptr<AppSettings> settingsWith(const QString& key, const QVariant& value)
    {
        // The value has to be in the store before the settings are built, since they take their
        // values from it at construction.
        store.setValue(key, value);
        // The settings work on the fixture's store, so the object must not outlive the test.
        return std::make_unique<AppSettings>(store);
    }

    // Declared before the store, whose path is made from it.
    QTemporaryDir dir;
    PreferenceStore store{path()};
};

}  // namespace

TEST_F(AppSettingsTest, AnEmptyStoreGivesTheDefaultsAndIsNotWritten)
{
    const AppSettings settings(store);
    EXPECT_TRUE(settings.showMenuBarIcon());
    EXPECT_EQ(settings.refreshInterval(), 5.0);
    EXPECT_EQ(settings.appearance(), AppearanceMode::system);
    EXPECT_EQ(settings.energyUnit(), EnergyUnit::automatic);
    EXPECT_EQ(settings.temperatureUnit(), TemperatureUnit::celsius);
    EXPECT_TRUE(settings.notificationsEnabled());
    EXPECT_EQ(settings.retentionDays(), 90);
    EXPECT_TRUE(settings.disabledProviders().isEmpty());
    EXPECT_FALSE(settings.selectedChargerID());
    EXPECT_FALSE(settings.hasCompletedSetup());
    EXPECT_EQ(settings.enabledAlerts(), defaultAlerts);
    EXPECT_EQ(settings.lowBatteryThreshold(), 20.0);
    EXPECT_EQ(settings.highPowerThreshold(), 90.0);
    EXPECT_EQ(settings.highTemperatureThreshold(), 40.0);
    EXPECT_EQ(settings.staleHours(), 24.0);
    // Reading defaults must not store them: a key appears once its setting is assigned, and the
    // file once something is saved.
    EXPECT_TRUE(store.keys().isEmpty());
    EXPECT_FALSE(QFile::exists(path()));
}

TEST_F(AppSettingsTest, StoredValuesAreReadByTheirTypeRules)
{
    // One row of the table: a raw value put under a key, and what the matching getter should then
    // give. Everything travels as QVariant so that Booleans, numbers and texts fit the same table.
    struct Case {
        const char* key;
        QVariant stored;
        std::function<QVariant(const AppSettings&)> read;
        QVariant expected;
    };
    const auto menuIcon = [](const AppSettings& s) { return QVariant(s.showMenuBarIcon()); };
    const auto notifications = [](const AppSettings& s) { return QVariant(s.notificationsEnabled()); };
    const auto interval = [](const AppSettings& s) { return QVariant(s.refreshInterval()); };
    const auto threshold = [](const AppSettings& s) { return QVariant(s.highPowerThreshold()); };
    const auto days = [](const AppSettings& s) { return QVariant(s.retentionDays()); };
    const auto setup = [](const AppSettings& s) { return QVariant(s.hasCompletedSetup()); };
    // Enumerations are compared by their stored text, so the expected column can use plain
    // strings.
    const auto appearance = [](const AppSettings& s) { return QVariant(storedForm(s.appearance())); };
    const auto energy = [](const AppSettings& s) { return QVariant(storedForm(s.energyUnit())); };
    const auto temperature = [](const AppSettings& s) { return QVariant(storedForm(s.temperatureUnit())); };
    // The marker keeps a missing id apart from any text that was stored.
    const auto charger = [](const AppSettings& s) {
        return QVariant(s.selectedChargerID().value_or(QStringLiteral("<absent>")));
    };

    // A rejected value shows up as the default, so 2 for the menu bar icon reads as true because
    // that is its default, not because 2 counts as true. The type is checked before the range:
    // 2^53 fits a double exactly, but as an interval it is far over 3600 s and gives 5. Retention
    // treats excess differently: 5,000,000,000 days is a whole number, so it is cut to INT_MAX,
    // while 30.5 is no whole number and gives 90.
    const std::vector<Case> cases = {
        // Boolean: a Boolean, or a number that is exactly 0 or 1.
        {"showMenuBarIcon", false, menuIcon, false},
        {"showMenuBarIcon", qint64(0), menuIcon, false},
        {"showMenuBarIcon", 0.0, menuIcon, false},
        {"showMenuBarIcon", qint64(2), menuIcon, true},
        {"showMenuBarIcon", QStringLiteral("NO"), menuIcon, true},
        {"notificationsEnabled", qint64(0), notifications, false},
        {"notificationsEnabled", 1.0, notifications, true},
        {"notificationsEnabled", 0.5, notifications, true},
        // Floating point: any number a double holds exactly; never a text or a Boolean.
        {"highPowerThreshold", qint64(9007199254740993), threshold, 90.0},  // 2^53 + 1
        {"highPowerThreshold", qint64(120), threshold, 120.0},
        {"highPowerThreshold", 120.5, threshold, 120.5},
        {"highPowerThreshold", QStringLiteral("120"), threshold, 90.0},
        {"highPowerThreshold", true, threshold, 90.0},
        // The refresh interval: a number as above from 1 s to an hour.
        {"refreshInterval", qint64(10), interval, 10.0},
        {"refreshInterval", 60.0, interval, 60.0},
        {"refreshInterval", 2.5, interval, 2.5},
        {"refreshInterval", -1.0, interval, 5.0},
        {"refreshInterval", QStringLiteral("10"), interval, 5.0},
        {"refreshInterval", true, interval, 5.0},
        {"refreshInterval", qint64(9007199254740992), interval, 5.0},
        {"refreshInterval", std::numeric_limits<qint64>::max(), interval, 5.0},
        // The retention: a whole number of days from 1 (30 and 30.0, not
        // 30.5, a text, 0 or a negative); beyond an int, the largest int.
        {"retentionDays", qint64(30), days, 30},
        {"retentionDays", 30.0, days, 30},
        {"retentionDays", qint64(365), days, 365},
        {"retentionDays", 30.5, days, 90},
        {"retentionDays", QStringLiteral("30"), days, 90},
        {"retentionDays", qint64(5'000'000'000), days, INT_MAX},
        {"retentionDays", qint64(-7), days, 90},
        {"retentionDays", qint64(0), days, 90},
        {"retentionDays", qint64(45), days, 45},
        {"retentionDays", 1e308, days, INT_MAX},
        // hasCompletedSetup uses the store's plain Boolean reading.
        {"hasCompletedSetup", QStringLiteral("YES"), setup, true},
        {"hasCompletedSetup", qint64(2), setup, true},
        {"hasCompletedSetup", QStringLiteral("no"), setup, false},
        // Enumerations: exact case names only.
        {"appearance", QStringLiteral("dark"), appearance, QStringLiteral("dark")},
        {"appearance", QStringLiteral("Dark"), appearance, QStringLiteral("system")},
        {"appearance", qint64(1), appearance, QStringLiteral("system")},
        {"energyUnit", QStringLiteral("kilowattHours"), energy, QStringLiteral("kilowattHours")},
        {"temperatureUnit", QStringLiteral("fahrenheit"), temperature, QStringLiteral("fahrenheit")},
        {"temperatureUnit", QStringLiteral(""), temperature, QStringLiteral("celsius")},
        // The charger id: a text, kept as it is.
        {"selectedChargerID", QStringLiteral("6F1C2A9E-0000-4000-8000-00000000ABCD"), charger,
         QStringLiteral("6F1C2A9E-0000-4000-8000-00000000ABCD")},
        {"selectedChargerID", qint64(5), charger, QStringLiteral("<absent>")},
    };
    for (const Case& c : cases) {
        const QString key = QString::fromLatin1(c.key);
        // All rows share one store, so the key is cleared before and after each to keep an earlier
        // value from leaking into the next.
        store.remove(key);
        const auto settings = settingsWith(key, c.stored);
        EXPECT_EQ(c.read(*settings), c.expected)
            << c.key << " = " << c.stored.toString().toStdString() << " (" << c.stored.typeName() << ")";
        store.remove(key);
    }
}

TEST_F(AppSettingsTest, TheTwoSetsAreReadFromArraysOfTexts)
{
    using Texts = QVariantList;
    const QString alerts = QStringLiteral("enabledAlerts");
    // A text that names no alert is dropped by itself and the rest of the array still counts.
    EXPECT_EQ(settingsWith(alerts, Texts{QStringLiteral("lowBattery"), QStringLiteral("nonsense")})->enabledAlerts(),
              QSet<AlertKind>{AlertKind::lowBattery});
    // An empty array is a real choice, all alerts off, and must not turn into the default set.
    EXPECT_EQ(settingsWith(alerts, Texts{})->enabledAlerts(), QSet<AlertKind>{});
    // One element that is not a text spoils the whole array, so even the valid "highPower" beside
    // it is ignored and the defaults apply.
    EXPECT_EQ(settingsWith(alerts, Texts{QStringLiteral("highPower"), qint64(1)})->enabledAlerts(), defaultAlerts);
    EXPECT_EQ(settingsWith(alerts, QStringLiteral("highPower"))->enabledAlerts(), defaultAlerts);
    // Names are case-sensitive. The array holds nothing but texts, so it is accepted, its one
    // unknown name is dropped, and the result is empty rather than the default.
    EXPECT_EQ(settingsWith(alerts, Texts{QStringLiteral("LowBattery")})->enabledAlerts(), QSet<AlertKind>{});

    const QString providers = QStringLiteral("disabledProviders");
    // Unlike alert names, unknown provider names are kept; the repeated one collapses because the
    // result is a set.
    EXPECT_EQ(settingsWith(providers, Texts{QStringLiteral("usb.devices"), QStringLiteral("no.such"),
                                            QStringLiteral("usb.devices")})
                  ->disabledProviders(),
              (QSet<QString>{QStringLiteral("usb.devices"), QStringLiteral("no.such")}));
    // The Boolean spoils the array here too, and "manual" is lost with it: the default is that no
    // provider is disabled.
    EXPECT_TRUE(settingsWith(providers, Texts{QStringLiteral("manual"), true})->disabledProviders().isEmpty());
    EXPECT_TRUE(settingsWith(providers, QVariantMap{})->disabledProviders().isEmpty());
}

TEST_F(AppSettingsTest, EveryPropertyIsWrittenThroughAndReadBackByANewInstance)
{
    {
        // Each value assigned in this block differs from its default, so a setting that was not
        // written or not read back fails below instead of passing by luck.
        AppSettings settings(store);
        settings.setShowMenuBarIcon(false);
        settings.setRefreshInterval(30);
        settings.setAppearance(AppearanceMode::dark);
        settings.setEnergyUnit(EnergyUnit::wattHours);
        settings.setTemperatureUnit(TemperatureUnit::fahrenheit);
        settings.setNotificationsEnabled(false);
        settings.setRetentionDays(365);
        settings.setDisabledProviders({QStringLiteral("usb.devices"), QStringLiteral("bluetooth.hid")});
        settings.setSelectedChargerID(QStringLiteral("ABC"));
        settings.setHasCompletedSetup(true);
        settings.setEnabledAlerts({AlertKind::staleDevice, AlertKind::chargingStarted});
        settings.setLowBatteryThreshold(15);
        settings.setHighPowerThreshold(120);
        settings.setHighTemperatureThreshold(45);
        settings.setStaleHours(1.5);
    }
    // Opened on the path rather than sharing the first store, so what follows was read from the
    // file.
    PreferenceStore reopened(path());
    // The setter was given the integer 30, but the interval is stored as a floating-point number.
    // Retention stays an integer, so the two keep different types in the file.
    EXPECT_EQ(reopened.object(QStringLiteral("refreshInterval"))->typeId(), QMetaType::Double);
    EXPECT_EQ(reopened.object(QStringLiteral("retentionDays"))->typeId(), QMetaType::LongLong);
    EXPECT_EQ(reopened.object(QStringLiteral("appearance")), QVariant(QStringLiteral("dark")));
    // The sets were passed in the opposite order. The arrays come out in a fixed order, so the
    // file does not depend on how a QSet happens to arrange its elements.
    EXPECT_EQ(reopened.object(QStringLiteral("enabledAlerts"))->toList(),
              (QVariantList{QStringLiteral("chargingStarted"), QStringLiteral("staleDevice")}));
    EXPECT_EQ(reopened.object(QStringLiteral("disabledProviders"))->toList(),
              (QVariantList{QStringLiteral("bluetooth.hid"), QStringLiteral("usb.devices")}));

    const AppSettings again(reopened);
    EXPECT_FALSE(again.showMenuBarIcon());
    EXPECT_EQ(again.refreshInterval(), 30.0);
    EXPECT_EQ(again.appearance(), AppearanceMode::dark);
    EXPECT_EQ(again.energyUnit(), EnergyUnit::wattHours);
    EXPECT_EQ(again.temperatureUnit(), TemperatureUnit::fahrenheit);
    EXPECT_FALSE(again.notificationsEnabled());
    EXPECT_EQ(again.retentionDays(), 365);
    EXPECT_EQ(again.disabledProviders(),
              (QSet<QString>{QStringLiteral("usb.devices"), QStringLiteral("bluetooth.hid")}));
    EXPECT_EQ(again.selectedChargerID(), QStringLiteral("ABC"));
    EXPECT_TRUE(again.hasCompletedSetup());
    // The parentheses around the set keep the comma between its braces from splitting the macro's
    // arguments.
    EXPECT_EQ(again.enabledAlerts(), (QSet<AlertKind>{AlertKind::staleDevice, AlertKind::chargingStarted}));
    EXPECT_EQ(again.lowBatteryThreshold(), 15.0);
    EXPECT_EQ(again.highPowerThreshold(), 120.0);
    EXPECT_EQ(again.highTemperatureThreshold(), 45.0);
    EXPECT_EQ(again.staleHours(), 1.5);
}

TEST_F(AppSettingsTest, AssignmentAlwaysWritesButSignalsOnlyAChange)
{
    AppSettings settings(store);
    QSignalSpy interval(&settings, &AppSettings::refreshIntervalChanged);
    QSignalSpy appearance(&settings, &AppSettings::appearanceChanged);
    QSignalSpy providers(&settings, &AppSettings::disabledProvidersChanged);
    QSignalSpy alerts(&settings, &AppSettings::enabledAlertsChanged);
    QSignalSpy setup(&settings, &AppSettings::hasCompletedSetupChanged);

    // 5 is already the value in force by default, so no signal is due, but the key was absent and
    // is now stored explicitly.
    settings.setRefreshInterval(5);
    EXPECT_EQ(interval.count(), 0);
    EXPECT_EQ(store.object(QStringLiteral("refreshInterval")), QVariant(5.0));
    settings.setRefreshInterval(10);
    EXPECT_EQ(interval.count(), 1);
    EXPECT_EQ(store.object(QStringLiteral("refreshInterval")), QVariant(10.0));

    settings.setAppearance(AppearanceMode::system);
    EXPECT_EQ(appearance.count(), 0);
    EXPECT_EQ(store.object(QStringLiteral("appearance")), QVariant(QStringLiteral("system")));
    settings.setAppearance(AppearanceMode::light);
    EXPECT_EQ(appearance.count(), 1);

    settings.setHasCompletedSetup(false);
    EXPECT_EQ(setup.count(), 0);
    EXPECT_EQ(store.object(QStringLiteral("hasCompletedSetup")), QVariant(false));

    // Sets compare element-wise, whatever order they were built in.
    settings.setEnabledAlerts(
        {AlertKind::highPower, AlertKind::disconnected, AlertKind::lowBattery, AlertKind::fullyCharged});
    // The same four alerts as the default set, listed in another order, so this is no change.
    EXPECT_EQ(alerts.count(), 0);
    EXPECT_TRUE(store.contains(QStringLiteral("enabledAlerts")));
    // Assigning the empty set to an empty set is no change either, yet the key is now present with
    // an empty array.
    settings.setDisabledProviders({});
    EXPECT_EQ(providers.count(), 0);
    EXPECT_TRUE(store.contains(QStringLiteral("disabledProviders")));
    settings.setDisabledProviders({QStringLiteral("manual")});
    EXPECT_EQ(providers.count(), 1);
}

TEST_F(AppSettingsTest, AFailedSaveIsAStateUntilASaveSucceeds)
{
    AppSettings settings(store);
    QSignalSpy failures(&settings, &AppSettings::saveFailureChanged);
    // Puts a good file in place holding 10, the value the file must still have after the failures.
    settings.setRefreshInterval(10);
    EXPECT_EQ(settings.saveFailure(), std::nullopt);
    EXPECT_EQ(failures.count(), 0);

    const QByteArray folder = QFile::encodeName(dir.path());
    // Takes away write permission on the folder, so no file can be created or replaced in it.
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    {
        // As root, the folder's mode holds only while the test acts as nobody.
        const UnprivilegedFileAccess unprivileged;
        settings.setRefreshInterval(30);
        // The failure is kept as the Spanish text for "permission denied", ready to be shown.
        EXPECT_EQ(settings.saveFailure(), std::optional(QStringLiteral("permiso denegado")));
        EXPECT_EQ(failures.count(), 1);
        // These two fail for the same reason, so the state does not change; their values are still
        // pending, as the end of the test shows.
        settings.setAlert(AlertKind::staleDevice, true);
        settings.insertDisabledProvider(QStringLiteral("usb.devices"));
        EXPECT_EQ(failures.count(), 1) << "the same failure again is no change";
        // Nothing to save, yet the changes before it are still unsaved.
        settings.setSelectedChargerID(std::nullopt);
        EXPECT_TRUE(settings.saveFailure().has_value());
    }
    EXPECT_EQ(settings.refreshInterval(), 30.0) << "the change holds for the session";
    // A new store sees the file as the last good save left it, with 10, while the running settings
    // already say 30.
    PreferenceStore before(path());
    EXPECT_EQ(AppSettings(before).refreshInterval(), 10.0);

    // Done after the block above, once the test has its own rights back: changing a folder's mode
    // takes its owner or root. It also lets the temporary folder be removed at the end.
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    settings.setAppearance(AppearanceMode::dark);
    EXPECT_EQ(settings.saveFailure(), std::nullopt);
    // One signal when the failure appeared and one when it cleared.
    EXPECT_EQ(failures.count(), 2);
    // The save that succeeded wrote what the failed ones could not.
    PreferenceStore again(path());
    const AppSettings reread(again);
    EXPECT_EQ(reread.refreshInterval(), 30.0);
    EXPECT_TRUE(reread.enabledAlerts().contains(AlertKind::staleDevice));
    EXPECT_TRUE(reread.disabledProviders().contains(QStringLiteral("usb.devices")));
    EXPECT_EQ(reread.appearance(), AppearanceMode::dark);
}

TEST_F(AppSettingsTest, AFailedSaveNamesTheKeysItLeftUnsavedUntilASaveSucceeds)
{
    AppSettings settings(store);
    QSignalSpy failed(&settings, &AppSettings::saveFailed);
    // Empties the spy as it reads, so each call returns just the keys reported since the one
    // before.
    const auto failedKeys = [&] {
        QStringList keys;
        for (const QList<QVariant>& arguments : std::as_const(failed))
            keys.append(arguments.at(0).toString());
        failed.clear();
        return keys;
    };
    // Each provider and each alert has a key of its own besides the key of the set it belongs to,
    // so a failure can be tied to a single switch.
    const QString usbSwitch = AppSettings::providerSwitchKey(QStringLiteral("usb.devices"));
    const QString batterySwitch = AppSettings::providerSwitchKey(QStringLiteral("mac.battery"));
    EXPECT_NE(usbSwitch, batterySwitch);
    const QString staleRule = AppSettings::alertSwitchKey(AlertKind::staleDevice);
    const QString lowBatteryRule = AppSettings::alertSwitchKey(AlertKind::lowBattery);
    EXPECT_NE(staleRule, lowBatteryRule);
    settings.setRefreshInterval(10);
    EXPECT_TRUE(failedKeys().isEmpty());
    EXPECT_FALSE(settings.isUnsaved(QStringLiteral("refreshInterval")));

    const QByteArray folder = QFile::encodeName(dir.path());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    {
        const UnprivilegedFileAccess unprivileged;
        settings.setRefreshInterval(30);
        EXPECT_EQ(failedKeys(), QStringList{QStringLiteral("refreshInterval")});
        settings.insertDisabledProvider(QStringLiteral("usb.devices"));
        // One edit reports two keys in this order: first the set that was to be written, then the
        // switch that was changed.
        EXPECT_EQ(failedKeys(), (QStringList{QStringLiteral("disabledProviders"), usbSwitch}));
        settings.setAlert(AlertKind::staleDevice, true);
        EXPECT_EQ(failedKeys(), (QStringList{QStringLiteral("enabledAlerts"), staleRule}));
    }
    // Unsaved keys add up over the three failures; a later one does not replace those before it.
    for (const QString& key : {QStringLiteral("refreshInterval"), QStringLiteral("disabledProviders"), usbSwitch,
                               QStringLiteral("enabledAlerts"), staleRule})
        EXPECT_TRUE(settings.isUnsaved(key)) << key.toStdString();
    // The other switches of the same sets stay clear, although each set is stored as one array,
    // because their own state did not change.
    for (const QString& key :
         {QStringLiteral("appearance"), QStringLiteral("retentionDays"), batterySwitch, lowBatteryRule})
        EXPECT_FALSE(settings.isUnsaved(key)) << key.toStdString() << " was not changed";

    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    settings.setAppearance(AppearanceMode::dark);
    EXPECT_TRUE(failedKeys().isEmpty());
    // Only the appearance was assigned this time, but a successful save writes all pending
    // changes, so the earlier keys are cleared along with it.
    for (const QString& key : {QStringLiteral("refreshInterval"), QStringLiteral("disabledProviders"), usbSwitch,
                               QStringLiteral("enabledAlerts"), staleRule, QStringLiteral("appearance")})
        EXPECT_FALSE(settings.isUnsaved(key)) << key.toStdString() << ": the file holds it now";
}

TEST_F(AppSettingsTest, InPlaceSetEditsAlwaysSignalAndWrite)
{
    AppSettings settings(store);
    QSignalSpy providers(&settings, &AppSettings::disabledProvidersChanged);
    QSignalSpy alerts(&settings, &AppSettings::enabledAlertsChanged);

    // Removing a name that is absent still signals and writes, unlike assigning an equal set,
    // which writes without a signal.
    settings.removeDisabledProvider(QStringLiteral("usb.devices"));  // was not there
    EXPECT_EQ(providers.count(), 1);
    EXPECT_EQ(store.object(QStringLiteral("disabledProviders"))->toList(), QVariantList{});
    settings.insertDisabledProvider(QStringLiteral("usb.devices"));
    settings.insertDisabledProvider(QStringLiteral("usb.devices"));
    // One signal from the removal and two from the insertions, the second of which changed
    // nothing.
    EXPECT_EQ(providers.count(), 3);
    EXPECT_EQ(settings.disabledProviders(), QSet<QString>{QStringLiteral("usb.devices")});
    EXPECT_EQ(store.object(QStringLiteral("disabledProviders"))->toList(), QVariantList{QStringLiteral("usb.devices")});

    settings.setAlert(AlertKind::lowBattery, true);  // already on
    // First signal for the alerts, though the rule was on already.
    EXPECT_EQ(alerts.count(), 1);
    EXPECT_EQ(settings.enabledAlerts(), defaultAlerts);
    // The whole set is written, not just the edited rule, so the array holds the four defaults.
    EXPECT_EQ(store.object(QStringLiteral("enabledAlerts"))->toList().size(), 4);
    settings.setAlert(AlertKind::lowBattery, false);
    settings.setAlert(AlertKind::chargingEnded, false);  // already off
    // Turning one rule off and "turning off" one that was off add a signal each to the first.
    EXPECT_EQ(alerts.count(), 3);
    EXPECT_EQ(settings.enabledAlerts(),
              (QSet<AlertKind>{AlertKind::fullyCharged, AlertKind::disconnected, AlertKind::highPower}));
    EXPECT_EQ(AppSettings(store).enabledAlerts(), settings.enabledAlerts());

    // Every alert off survives as the empty set, not the default one.
    for (AlertKind kind : allCases<AlertKind>())
        settings.setAlert(kind, false);
    // The stored empty array is what makes this work: without the key, a new instance would start
    // with the four default alerts again.
    EXPECT_TRUE(AppSettings(store).enabledAlerts().isEmpty());
}

TEST_F(AppSettingsTest, AnAbsentChargerRemovesTheKey)
{
    AppSettings settings(store);
    QSignalSpy changed(&settings, &AppSettings::selectedChargerIDChanged);
    // None is selected at the start, so assigning none is no change.
    settings.setSelectedChargerID(std::nullopt);
    EXPECT_EQ(changed.count(), 0);
    // Any text will do here, since the setting does not check that it is a well-formed id.
    settings.setSelectedChargerID(QStringLiteral("A"));
    settings.setSelectedChargerID(QStringLiteral("A"));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(store.object(QStringLiteral("selectedChargerID")), QVariant(QStringLiteral("A")));
    settings.setSelectedChargerID(std::nullopt);
    EXPECT_EQ(changed.count(), 2);
    // Selecting none deletes the key rather than storing a blank text, so absence has a single
    // form in the store.
    EXPECT_FALSE(store.contains(QStringLiteral("selectedChargerID")));
    PreferenceStore reopened(path());
    EXPECT_FALSE(AppSettings(reopened).selectedChargerID());
}

TEST_F(AppSettingsTest, NotifiesThroughTheQtPropertySystem)
{
    AppSettings settings(store);
    QSignalSpy changed(&settings, &AppSettings::staleHoursChanged);
    // QObject returns true here only for a declared, writable property. A mistyped name would
    // create a dynamic property and return false.
    EXPECT_TRUE(settings.setProperty("staleHours", 2.0));
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(settings.property("staleHours").toDouble(), 2.0);
    // The enumeration comes back as its own type, not as its stored text.
    EXPECT_EQ(settings.property("appearance").value<AppearanceMode>(), AppearanceMode::system);
}

TEST_F(AppSettingsTest, AlertRulesAreBuiltFromTheCurrentValues)
{
    AppSettings settings(store);
    settings.setStaleHours(1.5);
    settings.setLowBatteryThreshold(10);
    settings.setHighPowerThreshold(150);
    settings.setHighTemperatureThreshold(55);
    settings.setAlert(AlertKind::fullyCharged, false);
    const AlertRules rules = settings.alertRules();
    // The setting is in hours and the rule in seconds: 1.5 × 3600 = 5400.
    EXPECT_EQ(rules.staleAfter, 5400.0);
    // No setter in this test touches the cooldown; it is five minutes.
    EXPECT_EQ(rules.cooldown, 300.0);
    EXPECT_EQ(rules.lowBatteryThreshold, 10.0);
    EXPECT_EQ(rules.highPowerThreshold, 150.0);
    EXPECT_EQ(rules.highTemperatureThreshold, 55.0);
    // The default set less the rule switched off above.
    EXPECT_EQ(rules.enabled, (QSet<AlertKind>{AlertKind::lowBattery, AlertKind::disconnected, AlertKind::highPower}));
    // Refresh choices in seconds, which include the default of 5.
    EXPECT_EQ(AppSettings::refreshOptions(), (QList<double>{2, 5, 10, 30, 60}));
}

TEST_F(AppSettingsTest, AnUnreadablePreferenceFileIsReportedForTheSession)
{
    // A missing file is the normal first start and must not be reported as damage.
    EXPECT_FALSE(AppSettings(store).preferencesUnreadable()) << "no file yet";
    // 365 differs from the default of 90, so a later fallback can be noticed.
    ASSERT_TRUE(store.setValue(QStringLiteral("retentionDays"), 365));
    PreferenceStore readable(path());
    EXPECT_FALSE(AppSettings(readable).preferencesUnreadable());
    EXPECT_EQ(AppSettings(readable).retentionDays(), 365);

    // One bare ampersand makes the whole file unreadable.
    QFile file(path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    // In XML an ampersand has to begin an entity, so this text makes the document malformed. It
    // goes in just before the closing tag and leaves the stored 365 in place.
    bytes.replace("</dict>", "<key>n</key><string>Tom & Jerry</string></dict>");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    file.close();

    // A new store has to read the damaged bytes; the earlier ones were opened before the damage.
    PreferenceStore damaged(path());
    AppSettings settings(damaged);
    EXPECT_TRUE(settings.preferencesUnreadable());
    // The 365 is still in the file's bytes, but no part of an unreadable file is used, so the
    // default applies.
    EXPECT_EQ(settings.retentionDays(), 90);
    settings.setRetentionDays(365);
    EXPECT_TRUE(settings.preferencesUnreadable()) << "a write does not make the values read at start-up the user's";
}
