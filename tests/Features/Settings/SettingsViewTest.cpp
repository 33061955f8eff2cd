/*
 * Drives the settings screen through its own controls inside a test environment, then checks what
 * the screen shows and what was written behind it. Widgets are found by object name, and saved
 * settings are confirmed through a second reader of the preference file, not just the live
 * settings object. Failed saves are provoked by taking write permission from the folder or by
 * making the store refuse a statement; the permission is put back before a later save is expected
 * to succeed. Effects that arrive through the event loop, such as a closing confirmation or a
 * changed count, are waited for with a two-second limit.
 */
#include "Features/Settings/SettingsView.h"

#include "DesignSystem/Components/PillPicker.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/Components/TextLabel.h"
#include "DesignSystem/OC.h"
#include "Features/Common/SaveFailureNote.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"
#include "Support/RefusedWrites.h"
#include "Support/WriteLimits.h"

#include "DesignSystem/Components/ToggleSwitch.h"
#include "Support/SavedSamples.h"
#include <QAbstractButton>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

using namespace ViewTest;

namespace {

class SettingsViewTest : public ::testing::Test {
protected:
    // The animation setting is static and so shared by the whole process. The destructor turns it
    // back on, or tests that run later would inherit it.
    SettingsViewTest() { OC::Motion::setAnimationsEnabled(false); }
    ~SettingsViewTest() override { OC::Motion::setAnimationsEnabled(true); }

    // Searches the whole subtree and gives null when no widget has both the name and the type W.
    // Names inside provider rows repeat from row to row, so for those the search has to start at
    // the row and not at the view.
    template <typename W = QWidget>
    static W* child(const QWidget& parent, const char* name)
    {
        return parent.findChild<W*>(QString::fromLatin1(name));
    }

    // The name must belong to a QLabel in the view.
    static QString text(const QWidget& view, const char* name) { return child<QLabel>(view, name)->text(); }

    // Clicks the pill at a position counted from 0, so the same path runs as for a user's click. A
    // failed ASSERT leaves only this helper, and the calling test carries on with its next line.
    static void choose(const QWidget& view, const char* picker, int index)
    {
        auto* pills = child<PillPicker>(view, picker);
        ASSERT_NE(pills, nullptr) << picker;
        auto* pill = pills->findChild<QAbstractButton*>(QStringLiteral("pill%1").arg(index));
        ASSERT_NE(pill, nullptr) << picker << " " << index;
        pill->click();
    }

    // The settings as a fresh reader of the preference file finds them.
    std::unique_ptr<AppSettings> reread()
    {
        // The fixture keeps the store so that it is still there while the returned settings are in
        // use. Each call replaces it, so finish with one result before asking for the next.
        rereadPrefs = std::make_unique<PreferenceStore>(env.dir.filePath(QStringLiteral("prefs.plist")));
        return std::make_unique<AppSettings>(*rereadPrefs);
    }

    // All rows share one object name and are told apart by their providerID property. A row that
    // was hidden counts as absent. isHidden looks at the row's own state, so the answer does not
    // depend on whether its parents are on screen.
    static QWidget* providerRow(const QWidget& view, const QString& id)
    {
        for (auto* row : view.findChildren<QWidget*>(QStringLiteral("providerRow")))
            if (row->property("providerID").toString() == id && !row->isHidden())
                return row;
        return nullptr;
    }
    // Gives an empty text for a missing row, so a comparison fails with a readable message instead
    // of dereferencing null.
    static QString providerStatus(const QWidget& view, const QString& id)
    {
        QWidget* row = providerRow(view, id);
        return row ? child<QLabel>(*row, "providerStatus")->text() : QString();
    }

    // Stores samples one second apart, starting ten minutes before the environment's clock: a
    // count of 3 gives -600, -599 and -598 seconds. They go to the store without a monitor tick,
    // so they are stored history and not live readings.
    void storeSamples(int count)
    {
        QList<PowerSample> samples;
        for (int i = 0; i < count; ++i) {
            PowerSample sample;
            sample.timestamp = addSeconds(env.clock.now(), -600 + i);
            sample.deviceKey = QStringLiteral("usb.1");
            sample.deviceName = QStringLiteral("iPhone");
            sample.inputPower = 12;
            sample.inputPowerSource = DataSource::measured;
            samples.append(sample);
        }
        saveSamples(env.mainContext(), samples);
    }

    // Returns the wipe confirmation that is open now, or null. A box that was closed but not yet
    // deleted is still a child of the view, so visibility decides; the tests below wait for null
    // to know that the answer was taken.
    QMessageBox* confirmation(const SettingsView& view)
    {
        for (auto* box : view.findChildren<QMessageBox*>(QStringLiteral("wipeConfirmation")))
            if (box->isVisible())
                return box;
        return nullptr;
    }

    // Declared before the environment so that the locale is in force while the environment is
    // built and until it is gone. The second reader comes last and is therefore destroyed first.
    LocaleScope locale;
    TestEnvironment env;
    std::unique_ptr<PreferenceStore> rereadPrefs;
};

TEST_F(SettingsViewTest, EachPickerWritesItsSettingAtOnce)
{
    SettingsView view(env);
    view.show();
    // A predicate instead of an expected value, because the settings differ in type and the same
    // check has to run on both the live settings and the re-read ones.
    struct Case {
        const char* picker;
        int index;
        std::function<bool(const AppSettings&)> holds;
    };
    // Indexes are positions in the choice lists: refresh pill 3 is 30 seconds, retention pill 4 is
    // 365 days. Most pickers are used twice, so a later choice must also replace one already
    // saved.
    const Case cases[] = {
        {"refreshIntervalPicker", 3, [](const AppSettings& s) { return s.refreshInterval() == 30; }},
        {"refreshIntervalPicker", 0, [](const AppSettings& s) { return s.refreshInterval() == 2; }},
        {"appearancePicker", 2, [](const AppSettings& s) { return s.appearance() == AppearanceMode::dark; }},
        {"appearancePicker", 1, [](const AppSettings& s) { return s.appearance() == AppearanceMode::light; }},
        {"energyUnitPicker", 2, [](const AppSettings& s) { return s.energyUnit() == EnergyUnit::kilowattHours; }},
        {"energyUnitPicker", 1, [](const AppSettings& s) { return s.energyUnit() == EnergyUnit::wattHours; }},
        {"temperatureUnitPicker", 1,
         [](const AppSettings& s) { return s.temperatureUnit() == TemperatureUnit::fahrenheit; }},
        {"retentionDaysPicker", 4, [](const AppSettings& s) { return s.retentionDays() == 365; }},
        {"retentionDaysPicker", 0, [](const AppSettings& s) { return s.retentionDays() == 7; }},
    };
    // One view serves all the cases, so each choice is made on top of the settings left by the
    // earlier ones.
    for (const Case& c : cases) {
        choose(view, c.picker, c.index);
        EXPECT_TRUE(c.holds(env.appSettings)) << c.picker << " " << c.index;
        EXPECT_TRUE(c.holds(*reread())) << c.picker << " " << c.index << " is not stored";
        EXPECT_EQ(child<PillPicker>(view, c.picker)->currentIndex(), c.index) << c.picker;
    }
}

TEST_F(SettingsViewTest, EachSwitchWritesItsSettingAtOnce)
{
    SettingsView view(env);
    view.show();
    // A click only flips the switch, so the expectations below hold only if it starts out on. The
    // same goes for the notifications switch.
    ASSERT_TRUE(child<ToggleSwitch>(view, "showMenuBarIconToggle")->isChecked());
    child<ToggleSwitch>(view, "showMenuBarIconToggle")->click();
    EXPECT_FALSE(env.appSettings.showMenuBarIcon());
    EXPECT_FALSE(reread()->showMenuBarIcon());

    ASSERT_TRUE(child<ToggleSwitch>(view, "notificationsEnabledToggle")->isChecked());
    child<ToggleSwitch>(view, "notificationsEnabledToggle")->click();
    EXPECT_FALSE(env.appSettings.notificationsEnabled());
    EXPECT_FALSE(reread()->notificationsEnabled());
    // Switched back on to show that the file follows in both directions, not just away from the
    // default.
    child<ToggleSwitch>(view, "notificationsEnabledToggle")->click();
    EXPECT_TRUE(reread()->notificationsEnabled());
}

TEST_F(SettingsViewTest, ControlsFollowChangesMadeElsewhere)
{
    SettingsView view(env);
    view.show();
    // The starting positions stand for the defaults: system appearance, 5 seconds and 90 days.
    EXPECT_EQ(child<PillPicker>(view, "appearancePicker")->currentIndex(), 0);
    EXPECT_EQ(child<PillPicker>(view, "refreshIntervalPicker")->currentIndex(), 1);
    EXPECT_EQ(child<PillPicker>(view, "retentionDaysPicker")->currentIndex(), 2);
    // Changed through the settings object, not the screen. The control is read straight afterwards
    // with no turn of the event loop, so the view has to follow within the setter call.
    env.appSettings.setAppearance(AppearanceMode::dark);
    EXPECT_EQ(child<PillPicker>(view, "appearancePicker")->currentIndex(), 2);
    env.appSettings.setRetentionDays(180);
    EXPECT_EQ(child<PillPicker>(view, "retentionDaysPicker")->currentIndex(), 3);
    env.appSettings.setShowMenuBarIcon(false);
    EXPECT_FALSE(child<ToggleSwitch>(view, "showMenuBarIconToggle")->isChecked());
}

TEST_F(SettingsViewTest, AStoredValueOutsideTheChoicesSelectsNothingUntilTheUserPicks)
{
    // Neither 7 seconds nor 45 days is among the choices. Both are set before the view exists, so
    // it meets them when it is built.
    env.appSettings.setRefreshInterval(7);
    env.appSettings.setRetentionDays(45);
    SettingsView view(env);
    view.show();
    for (const char* name : {"refreshIntervalPicker", "retentionDaysPicker"}) {
        auto* pills = child<PillPicker>(view, name);
        EXPECT_EQ(pills->currentIndex(), -1) << name;
        // Checks the buttons too, as the picker could report -1 while one of them still looked
        // selected.
        for (auto* pill : pills->findChildren<QAbstractButton*>())
            EXPECT_FALSE(pill->isChecked()) << name << " " << pill->text().toStdString();
    }
    EXPECT_EQ(env.appSettings.refreshInterval(), 7);
    // Only the fresh store is wanted here, so the returned settings are dropped. Reading the raw
    // value bypasses AppSettings, whose own handling of the number could otherwise hide a change
    // in the file.
    reread();
    EXPECT_EQ(rereadPrefs->object(QStringLiteral("retentionDays"))->toInt(), 45) << "showing the screen writes nothing";

    // Pill 1 is 30 days. A picker without a selection must still accept a choice and then show it.
    choose(view, "retentionDaysPicker", 1);
    EXPECT_EQ(env.appSettings.retentionDays(), 30);
    EXPECT_EQ(child<PillPicker>(view, "retentionDaysPicker")->currentIndex(), 1);
}

namespace {

// A pair of stored values and the pill each should select, as a position in its own choice list:
// 30 seconds is refresh pill 3, while 30 days is retention pill 1.
struct PickedCase {
    const char* name;
    double refreshInterval;
    int retentionDays;
    int refreshPill;  // -1: none
    int retentionPill;
};

// gtest finds this by argument-dependent lookup and uses it to print the parameter, so it has to
// stay in the namespace of PickedCase. Without it a failure would show the raw bytes of the
// struct.
void PrintTo(const PickedCase& c, std::ostream* os) { *os << c.name; }

// Adds a parameter to the existing fixture, so these cases share its helpers and environment while
// the plain tests go on without a parameter.
class SettingsViewPickers : public SettingsViewTest, public ::testing::WithParamInterface<PickedCase> {};

}  // namespace

// The pickers show what monitoring and the purge run by: the pill of that
// value, or none when it is none of the choices.
TEST_P(SettingsViewPickers, SelectOnlyThePillOfTheValueInUse)
{
    env.appSettings.setRefreshInterval(GetParam().refreshInterval);
    env.appSettings.setRetentionDays(GetParam().retentionDays);
    SettingsView view(env);
    view.show();
    for (const auto& [name, index] : {std::pair{"refreshIntervalPicker", GetParam().refreshPill},
                                      std::pair{"retentionDaysPicker", GetParam().retentionPill}}) {
        auto* pills = child<PillPicker>(view, name);
        ASSERT_NE(pills, nullptr) << name;
        EXPECT_EQ(pills->currentIndex(), index) << name;
        // Goes through every pill, so a second one left checked is caught as well. With an index
        // of -1 the comparison is false for each i, which requires all of them to be unchecked.
        for (int i = 0; i < pills->labels().size(); ++i) {
            auto* pill = pills->findChild<QAbstractButton*>(QStringLiteral("pill%1").arg(i));
            ASSERT_NE(pill, nullptr) << name << " " << i;
            EXPECT_EQ(pill->isChecked(), i == index) << name << " " << pill->text().toStdString();
        }
    }
}

// 2.5 lies between two choices and must not be rounded to either. 60 is a refresh choice but not a
// retention choice, so 60 days selects nothing. The last two rows lie above the largest and below
// the smallest choice, and must not be drawn to the end pill.
INSTANTIATE_TEST_SUITE_P(Values, SettingsViewPickers,
                         ::testing::Values(PickedCase{"TwoAndAHalfSecondsAndSixtyDays", 2.5, 60, -1, -1},
                                           PickedCase{"ThirtySecondsAndThirtyDays", 30, 30, 3, 1},
                                           PickedCase{"TwoSecondsAndAYear", 2, 365, 0, 4},
                                           PickedCase{"AnHourAndTenYears", 3600, 3650, -1, -1},
                                           PickedCase{"OneSecondAndOneDay", 1, 1, -1, -1}),
                         CaseName());

TEST_F(SettingsViewTest, AScreenOpenedAfterAFailedSaveShowsItBesideTheControl)
{
    const QByteArray folder = QFile::encodeName(env.dir.path());
    {
        // The first view lives only in this block. The second one can learn of the failed save
        // only from state kept outside the screen.
        SettingsView before(env);
        before.show();
        // Without write permission on the folder, no file can be created or replaced in it, so the
        // save fails.
        ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
        // Permission bits do not stop a process that runs as root, hence this guard around the
        // choice. It ends with the block, before the permission is restored.
        const UnprivilegedFileAccess unprivileged;
        choose(before, "retentionDaysPicker", 3);
    }
    // Restored here because the choice further down has to be saved, and because the folder's
    // contents cannot be deleted while it is read-only.
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    SettingsView view(env);
    view.show();
    auto* note = child<SaveFailureNote>(view, "retentionDaysSaveError");
    ASSERT_NE(note, nullptr);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("No se pudo guardar: permiso denegado"));
    // Only the retention was changed while saving failed, so the other control must not show a
    // note.
    EXPECT_TRUE(child<SaveFailureNote>(view, "refreshIntervalSaveError")->isHidden());

    choose(view, "refreshIntervalPicker", 2);
    EXPECT_TRUE(note->isHidden()) << "the save that succeeded wrote the retention too";
    // This view never picked a retention. The 180 days come from pill 3 in the first view, were
    // kept in memory after the failure, and reach the file with the save of the refresh interval.
    EXPECT_EQ(reread()->retentionDays(), 180);
}

TEST_F(SettingsViewTest, AChangeThatCannotBeSavedSaysWhyBesideItsControlUntilASaveSucceeds)
{
    SettingsView view(env);
    view.show();
    const auto note = [&](const char* name) { return child<SaveFailureNote>(view, name); };
    // One note for each control that saves a preference, apart from the provider rows, which have
    // their own test. A new control has to be added here by hand.
    const char* const notes[] = {
        "showMenuBarIconSaveError", "refreshIntervalSaveError",      "appearanceSaveError",   "energyUnitSaveError",
        "temperatureUnitSaveError", "notificationsEnabledSaveError", "retentionDaysSaveError"};
    for (const char* name : notes) {
        // An assertion, since the rest of the test uses the notes without checking them again.
        ASSERT_NE(note(name), nullptr) << name;
        EXPECT_TRUE(note(name)->isHidden()) << name;
    }

    // The preference file's folder made read-only.
    const QByteArray folder = QFile::encodeName(env.dir.path());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    {
        const UnprivilegedFileAccess unprivileged;
        // Two different controls fail in the same period, so the second failure must not take the
        // note away from the first.
        choose(view, "refreshIntervalPicker", 3);
        child<ToggleSwitch>(view, "notificationsEnabledToggle")->click();
    }
    const QString expected = QStringLiteral("No se pudo guardar: permiso denegado");
    for (const char* name : {"refreshIntervalSaveError", "notificationsEnabledSaveError"}) {
        EXPECT_FALSE(note(name)->isHidden()) << name;
        EXPECT_EQ(note(name)->text(), expected) << name;
        EXPECT_EQ(note(name)->textColor(), OC::Palette::red) << name;
    }
    EXPECT_TRUE(note("appearanceSaveError")->isHidden()) << "a control left alone has nothing unsaved";
    EXPECT_EQ(env.appSettings.refreshInterval(), 30) << "the choice holds for the session";
    // 5 seconds is the default, which is what a fresh reader finds as long as the choice of 30 has
    // not been written.
    EXPECT_EQ(reread()->refreshInterval(), 5) << "but is not in the file";

    // Writable again: the next change saves them all, and the notes go.
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    // The change is made on a third control, which had no failure of its own, so the two notes can
    // go only because one save writes everything that was pending.
    choose(view, "appearancePicker", 1);
    for (const char* name : notes)
        EXPECT_TRUE(note(name)->isHidden()) << name;
    EXPECT_EQ(reread()->refreshInterval(), 30);
    EXPECT_FALSE(reread()->notificationsEnabled());
    EXPECT_EQ(reread()->appearance(), AppearanceMode::light);
}

TEST_F(SettingsViewTest, AProviderSwitchThatCannotBeSavedSaysWhyInItsRow)
{
    SettingsView view(env);
    view.show();
    // The row and its note are looked up once and used after both clicks, so the row has to be
    // updated in place and not rebuilt when its switch changes.
    QWidget* row = providerRow(view, QStringLiteral("usb.devices"));
    ASSERT_NE(row, nullptr);
    auto* note = child<SaveFailureNote>(*row, "providerSaveError");
    ASSERT_NE(note, nullptr);
    EXPECT_TRUE(note->isHidden());

    const QByteArray folder = QFile::encodeName(env.dir.path());
    ASSERT_EQ(::chmod(folder.constData(), 0555), 0);
    {
        const UnprivilegedFileAccess unprivileged;
        child<ToggleSwitch>(*row, "providerSwitch")->click();
    }
    ASSERT_EQ(::chmod(folder.constData(), 0700), 0);
    EXPECT_FALSE(note->isHidden());
    EXPECT_EQ(note->text(), QStringLiteral("No se pudo guardar: permiso denegado"));
    // Disabled providers are one setting, but the note belongs to the provider whose switch was
    // used, so the other rows stay without one.
    EXPECT_TRUE(
        child<SaveFailureNote>(*providerRow(view, QStringLiteral("mac.battery")), "providerSaveError")->isHidden());

    // This click returns the switch to the state the file already holds, since the first change
    // never reached it. The note must go all the same.
    child<ToggleSwitch>(*row, "providerSwitch")->click();
    EXPECT_TRUE(note->isHidden());
}

TEST_F(SettingsViewTest, LaunchAtLoginSwitchesTheAutostartEntry)
{
    SettingsView view(env);
    view.show();
    auto* launch = child<ToggleSwitch>(view, "launchAtLoginToggle");
    ASSERT_FALSE(launch->isChecked());
    // Desktop environments that follow the freedesktop convention start the entries in the
    // autostart folder at login, so the presence of this file is the setting itself. The path lies
    // in the test's own folder, which leaves the user's real entries alone.
    const QString entry = env.dir.filePath(QStringLiteral("config/autostart/org.ohmcrest.Ohmcrest.desktop"));
    launch->click();
    EXPECT_TRUE(QFile::exists(entry));
    EXPECT_TRUE(launch->isChecked());
    EXPECT_TRUE(child<QLabel>(view, "launchAtLoginError")->isHidden());
    launch->click();
    EXPECT_FALSE(QFile::exists(entry));
    EXPECT_FALSE(launch->isChecked());
    EXPECT_TRUE(child(view, "loginItemApprovalRow")->isHidden()) << "nothing awaits approval here";
}

TEST_F(SettingsViewTest, ARefusedLoginItemShowsTheErrorInRedAndTheSwitchFallsBack)
{
    // A file where the autostart folder should be: the entry cannot be written.
    ASSERT_TRUE(QDir().mkpath(env.dir.filePath(QStringLiteral("config"))));
    QFile blocker(env.dir.filePath(QStringLiteral("config/autostart")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    SettingsView view(env);
    view.show();
    auto* launch = child<ToggleSwitch>(view, "launchAtLoginToggle");
    // The click has already flipped the switch by the time the service refuses, so the view has to
    // set it back itself.
    launch->click();
    EXPECT_FALSE(launch->isChecked());
    auto* error = child<TextLabel>(view, "launchAtLoginError");
    ASSERT_TRUE(env.loginService.lastError().has_value());
    EXPECT_FALSE(error->isHidden());
    EXPECT_EQ(error->text(), *env.loginService.lastError());
    // The text should name the place that could not be written, so that the user can find the
    // cause.
    EXPECT_TRUE(error->text().contains(QStringLiteral("autostart"))) << error->text().toStdString();
    EXPECT_EQ(error->textColor(), OC::Palette::red);
    // Refused again with the same error: nothing changes in the service, yet
    // the switch must still fall back.
    launch->click();
    EXPECT_FALSE(launch->isChecked());
    EXPECT_FALSE(error->isHidden());

    // Once the folder can be made, a second try succeeds and the error goes.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    launch->click();
    EXPECT_TRUE(launch->isChecked());
    EXPECT_TRUE(error->isHidden());
}

TEST_F(SettingsViewTest, FixedRowsAndThePermissionThatFollowsTheService)
{
    SettingsView view(env);
    view.show();
    EXPECT_EQ(text(view, "storageValue"), QStringLiteral("Local (SQLite), sin servidores ni telemetría"));
    EXPECT_EQ(text(view, "powerUnitValue"), QStringLiteral("W (vatios)"));
    // Checked only for being present, so that a new version number does not break the test.
    EXPECT_FALSE(text(view, "versionValue").isEmpty());
    EXPECT_EQ(text(view, "notificationPermissionValue"), QStringLiteral("Sin solicitar"));
    // The answer arrives later through the event loop, so the label is waited for. Until then it
    // has to show that permission was not requested yet.
    env.notificationService.refreshStatus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(view, "notificationPermissionValue") == "Permitidas"; }, 2000));
}

TEST_F(SettingsViewTest, ButtonsMoveTheWindowToOtherSections)
{
    SettingsView view(env);
    view.show();
    child<QPushButton>(view, "configureAlertsButton")->click();
    EXPECT_EQ(env.selection(), SidebarItem::alerts);
    child<QPushButton>(view, "openDevicesButton")->click();
    EXPECT_EQ(env.selection(), SidebarItem::devices);
    child<QPushButton>(view, "openChargersButton")->click();
    EXPECT_EQ(env.selection(), SidebarItem::chargers);
}

TEST_F(SettingsViewTest, RecordCountsFollowTheStore)
{
    env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    // Stored before the view is opened, so the first counts must be right as soon as it is shown,
    // without waiting for a change.
    storeSamples(3);
    SettingsView view(env);
    view.show();
    EXPECT_EQ(text(view, "sampleCountValue"), QStringLiteral("3"));
    EXPECT_EQ(text(view, "deviceCountValue"), QStringLiteral("1"));
    EXPECT_EQ(text(view, "chargerCountValue"), QStringLiteral("0"));
    env.addCharger(QStringLiteral("Anker"), QStringLiteral("anker.a2683"));
    // A device without a key counts like the others.
    env.addDevice(QStringLiteral("iPad"), std::nullopt);
    // Only the charger count is waited for. The device count is read right after it, so one
    // refresh of the screen has to bring both up to date.
    ASSERT_TRUE(QTest::qWaitFor([&] { return text(view, "chargerCountValue") == "1"; }, 2000));
    EXPECT_EQ(text(view, "deviceCountValue"), QStringLiteral("2"));
}

TEST_F(SettingsViewTest, ConfirmedWipeEmptiesHistoryAlertsAndTheLiveHourButKeepsDevicesAndChargers)
{
    env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    env.addCharger(QStringLiteral("Anker"), QStringLiteral("anker.a2683"));
    env.addAlert(AlertKind::lowBattery);
    env.addAlert(AlertKind::highPower, true);
    // A tick turns these readings into live samples held by the monitor, separate from the stored
    // history. The wipe has to clear both, so both are filled before it.
    env.devices->setReadings({reading(QStringLiteral("usb.devices"), QStringLiteral("usb.9"), QStringLiteral("Medidor"),
                                      40.0, 80.0, env.clock.now())});
    ASSERT_TRUE(env.tick());
    ASSERT_FALSE(env.monitor().recentSamples().isEmpty());
    storeSamples(4);
    // Counted and not assumed to be 4, because the tick above may have stored samples of its own.
    const qsizetype stored = env.mainContext().fetchCount<SampleRecord>();
    ASSERT_GE(stored, 4);

    SettingsView view(env);
    view.show();
    EXPECT_EQ(text(view, "sampleCountValue"), QString::number(stored));
    child<QPushButton>(view, "wipeHistoryButton")->click();
    // Found right after the click, so the box has to open without blocking. A box run with exec()
    // would hold the click until it was answered, and the test would never get here.
    QMessageBox* box = confirmation(view);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QStringLiteral("¿Borrar todo el historial y las alertas?"));
    EXPECT_EQ(box->informativeText(),
              QStringLiteral("Esta acción no se puede deshacer. Dispositivos y cargadores se conservan."));
    EXPECT_TRUE(box->isModal());
    child<QPushButton>(*box, "wipeConfirmButton")->click();
    // The box must have closed before the store is examined, as the wipe belongs to its
    // confirmation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmation(view) == nullptr; }, 2000));

    EXPECT_EQ(env.mainContext().fetchCount<SampleRecord>(), 0);
    EXPECT_EQ(env.mainContext().fetchCount<AlertEventRecord>(), 0);
    EXPECT_FALSE(env.mainContext().hasChanges()) << "the wipe is saved";
    EXPECT_EQ(env.mainContext().fetch<DeviceRecord>().size(), 1);
    EXPECT_EQ(env.mainContext().fetch<ChargerRecord>().size(), 1);
    // Port assignments are kept along with the devices and chargers.
    EXPECT_EQ(env.mainContext().fetch<PortAssignmentRecord>().size(), 6);
    EXPECT_TRUE(env.monitor().recentSamples().isEmpty()) << "the dashboard would still chart the wiped hour";
    // The counts on the screen must follow the wipe without the view being reopened: samples drop
    // to 0 while one device and one charger remain.
    EXPECT_EQ(text(view, "sampleCountValue"), QStringLiteral("0"));
    EXPECT_EQ(text(view, "deviceCountValue"), QStringLiteral("1"));
    EXPECT_EQ(text(view, "chargerCountValue"), QStringLiteral("1"));
}

TEST_F(SettingsViewTest, AWipeThatCannotBeSavedSaysWhyBesideItsButton)
{
    // Refusing writes takes the path of a store, so this test opens one on disk instead of using
    // the fixture's environment. The folder is declared first and so is removed only after the
    // environment that uses it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Ohmcrest.store"));
    TestEnvironment fileEnv(StoreContainer::open(path));
    PowerSample sample;
    sample.timestamp = fileEnv.clock.now();
    sample.deviceKey = QStringLiteral("usb.1");
    sample.deviceName = QStringLiteral("iPhone");
    // Gives the wipe a row to delete; with an empty table there would be nothing to refuse. It has
    // to be stored before the refusal is set up.
    saveSamples(fileEnv.mainContext(), {sample});
    refuseWrites(path, "SampleRecord", "DELETE");

    SettingsView view(fileEnv);
    view.show();
    ASSERT_TRUE(child(view, "wipeError")->isHidden());
    child<QPushButton>(view, "wipeHistoryButton")->click();
    QMessageBox* box = confirmation(view);
    ASSERT_NE(box, nullptr);
    child<QPushButton>(*box, "wipeConfirmButton")->click();
    // The box closes even though the wipe failed; the reason is shown on the screen beside the
    // button.
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmation(view) == nullptr; }, 2000));

    EXPECT_FALSE(child(view, "wipeError")->isHidden());
    EXPECT_TRUE(text(view, "wipeError").startsWith(QStringLiteral("No se pudo guardar: ")));
    EXPECT_TRUE(text(view, "wipeError").contains(QStringLiteral("el almacén de datos rechazó el cambio")))
        << text(view, "wipeError").toStdString();
}

TEST_F(SettingsViewTest, CancelledWipeChangesNothing)
{
    env.addAlert(AlertKind::lowBattery);
    env.devices->setReadings({reading(QStringLiteral("usb.devices"), QStringLiteral("usb.9"), QStringLiteral("Medidor"),
                                      40.0, 80.0, env.clock.now())});
    ASSERT_TRUE(env.tick());
    storeSamples(2);
    const qsizetype stored = env.mainContext().fetchCount<SampleRecord>();
    // The live samples are counted as well, since a wipe has two places to empty. The check that
    // follows makes sure there is something to lose, or an unchanged count would prove nothing.
    const qsizetype live = env.monitor().recentSamples().size();
    ASSERT_GT(live, 0);

    SettingsView view(env);
    view.show();
    child<QPushButton>(view, "wipeHistoryButton")->click();
    QMessageBox* box = confirmation(view);
    ASSERT_NE(box, nullptr);
    child<QPushButton>(*box, "wipeCancelButton")->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmation(view) == nullptr; }, 2000));
    EXPECT_EQ(env.mainContext().fetchCount<SampleRecord>(), stored);
    EXPECT_EQ(env.mainContext().fetchCount<AlertEventRecord>(), 1);
    EXPECT_EQ(env.monitor().recentSamples().size(), live);
    EXPECT_EQ(text(view, "sampleCountValue"), QString::number(stored));

    // Escape is the cancel choice too.
    child<QPushButton>(view, "wipeHistoryButton")->click();
    box = confirmation(view);
    ASSERT_NE(box, nullptr);
    QTest::keyClick(box, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return confirmation(view) == nullptr; }, 2000));
    EXPECT_EQ(env.mainContext().fetchCount<SampleRecord>(), stored);
}

TEST_F(SettingsViewTest, ProviderRowsFollowEveryTickAndTheirSwitches)
{
    SettingsView view(env);
    view.show();
    const QString mac = QStringLiteral("mac.battery");
    const QString usb = QStringLiteral("usb.devices");
    const QString manual = env.manual->id();
    ASSERT_NE(providerRow(view, mac), nullptr);
    ASSERT_NE(providerRow(view, usb), nullptr);
    ASSERT_NE(providerRow(view, manual), nullptr);
    // The state before any tick: the provider is listed from the start, with no devices and no
    // run.
    EXPECT_EQ(providerStatus(view, mac), QStringLiteral("Activa · 0 dispositivo(s) · Nunca"));
    EXPECT_EQ(child<QLabel>(*providerRow(view, mac), "providerName")->text(), QStringLiteral("Proveedor mac.battery"));

    // The screen tells times against the real clock: run the monitor's near it.
    env.clock.set(addSeconds(Clock::system().now(), -61));
    env.mac->setReadings(
        {reading(mac, QStringLiteral("mac.internal"), QStringLiteral("Mac"), 40.0, 80.0, env.clock.now())});
    // One provider fails and the other succeeds in the same tick, so the error must stay in its
    // own row.
    env.devices->failWith(QStringLiteral("Bus no disponible"));
    ASSERT_TRUE(env.tick());
    EXPECT_EQ(providerStatus(view, mac), QStringLiteral("Activa · 1 dispositivo(s) · Ahora"));
    EXPECT_EQ(providerStatus(view, usb), QStringLiteral("Error: Bus no disponible"));
    // This label is read again after the next tick, so a tick has to update the row's widgets and
    // not replace them.
    auto* usbStatus = child<TextLabel>(*providerRow(view, usb), "providerStatus");
    EXPECT_EQ(usbStatus->textColor(), OC::Palette::red);
    EXPECT_EQ(child<StatusDot>(*providerRow(view, usb), "providerDot")->color(), OC::Palette::red);

    // An error takes precedence over unavailability, so the text expected below also shows that
    // the earlier failure no longer counts.
    env.devices->setReadings({});
    env.devices->setUnavailable(QStringLiteral("No hay dispositivos USB."));
    ASSERT_TRUE(env.tick());
    EXPECT_EQ(providerStatus(view, usb), QStringLiteral("No hay dispositivos USB."));
    EXPECT_EQ(usbStatus->textColor(), OC::Palette::orange);

    auto* usbSwitch = child<ToggleSwitch>(*providerRow(view, usb), "providerSwitch");
    ASSERT_NE(usbSwitch, nullptr);
    ASSERT_TRUE(usbSwitch->isChecked());
    usbSwitch->click();
    EXPECT_TRUE(env.appSettings.disabledProviders().contains(usb));
    EXPECT_TRUE(reread()->disabledProviders().contains(usb));
    // No tick runs between the click and this check, so the row has to react to the setting itself
    // and not wait for the next poll.
    EXPECT_EQ(providerStatus(view, usb), QStringLiteral("Desactivada"));
    EXPECT_EQ(child<StatusDot>(*providerRow(view, usb), "providerDot")->color(), OC::Palette::gray);
    EXPECT_EQ(child<ToggleSwitch>(*providerRow(view, usb), "providerSwitch"), usbSwitch) << "the row is kept";
    usbSwitch->click();
    EXPECT_FALSE(env.appSettings.disabledProviders().contains(usb));
    EXPECT_FALSE(reread()->disabledProviders().contains(usb));
    // Switching back on brings back the last known state, again without a tick: the provider is
    // still unavailable, for the same reason.
    EXPECT_EQ(providerStatus(view, usb), QStringLiteral("No hay dispositivos USB."));
}

TEST_F(SettingsViewTest, TheManualProviderHasNoSwitchEvenWhenListedAsDisabled)
{
    // The setting can hold this id although the screen has no control for it. The row still
    // reports it as switched off, because the status text looks only at the set and not at the
    // kind.
    env.appSettings.insertDisabledProvider(env.manual->id());
    SettingsView view(env);
    view.show();
    QWidget* row = providerRow(view, env.manual->id());
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(child<ToggleSwitch>(*row, "providerSwitch"), nullptr);
    EXPECT_EQ(providerStatus(view, env.manual->id()), QStringLiteral("Desactivada"));
    // A row of another kind does have the switch, so the null above is not simply the result of a
    // wrong object name.
    EXPECT_NE(child<ToggleSwitch>(*providerRow(view, QStringLiteral("mac.battery")), "providerSwitch"), nullptr);
}

}  // namespace
