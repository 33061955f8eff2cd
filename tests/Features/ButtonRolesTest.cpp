// Every screen gives its main actions, its deleting actions and its jumps the
// shared button roles, so they look alike wherever they appear.

#include "Data/DeviceRecord.h"
#include "DesignSystem/Components/ButtonStyle.h"
#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertsView.h"
#include "Features/Chargers/ChargersView.h"
#include "Features/Chargers/GenericChargerEditor.h"
#include "Features/Dashboard/DashboardView.h"
#include "Features/Devices/DeviceDetailView.h"
#include "Features/Devices/DeviceEditorView.h"
#include "Features/Devices/DevicesView.h"
#include "Features/Settings/SettingsView.h"
#include "Features/ViewTestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>

#include <functional>
#include <memory>
#include <ostream>

using namespace ViewTest;

namespace {

// Builds the screen (or sheet) that holds the button; `open` names a button
// to click first, for a confirmation the screen opens.
struct RoleCase {
    const char* name;
    // A factory rather than a widget: the table below is a global initialised before main, when no
    // QApplication exists yet, and a QWidget needs one. The test calls it with the fixture's
    // environment.
    std::function<std::unique_ptr<QWidget>(TestEnvironment&)> screen;
    // Null when the button under test is on the screen from the start.
    const char* open;
    const char* button;
    ButtonRole role;
    // The default lets a row leave the size out; the detection row is the one that sets it.
    ControlSize size = ControlSize::regular;
};

void PrintTo(const RoleCase& c, std::ostream* os) { *os << c.name; }

class ScreenButtonRoles : public ::testing::TestWithParam<RoleCase> {
protected:
    ScreenButtonRoles() { OC::Motion::setAnimationsEnabled(false); }

    LocaleScope spanish;
    // A fixture member, so it outlives the screen, which is a local of the test body and keeps
    // using the environment until it is destroyed.
    TestEnvironment env;
};

TEST_P(ScreenButtonRoles, ButtonsTakeTheRoleOfWhatTheyDo)
{
    const RoleCase& c = GetParam();
    const std::unique_ptr<QWidget> screen = c.screen(env);
    // Sized and shown before the search so that the screen is laid out like a real window.
    screen->resize(1100, 800);
    screen->show();
    if (c.open) {
        QPushButton* opener = nullptr;
        // The lambda stores what it finds in opener, so the pointer is set whenever the wait
        // succeeds. Polling for up to two seconds covers a screen that creates the button after it
        // is shown.
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (opener = screen->findChild<QPushButton*>(QString::fromLatin1(c.open))) != nullptr; }, 2000));
        opener->click();
    }
    QPushButton* button = nullptr;
    // Searched from the screen again after the click. A confirmation is found this way because its
    // dialog is a descendant of the screen. A timeout prints the button's object name, since the
    // row's name alone does not tell which of the two lookups failed.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (button = screen->findChild<QPushButton*>(QString::fromLatin1(c.button))) != nullptr; }, 2000))
        << c.button;
    // Role and size are read back from the button through ButtonStyle, so the check does not
    // depend on colours or pixels.
    EXPECT_EQ(ButtonStyle::role(*button), c.role);
    EXPECT_EQ(ButtonStyle::size(*button), c.size);
}

std::shared_ptr<DeviceRecord> handEntered(TestEnvironment& env)
{
    // Without a reading key the device is not tied to anything a provider reports, which makes it
    // a hand-entered one. The manual card row below relies on that.
    return env.addDevice(QStringLiteral("Auriculares"), std::nullopt);
}

// The rows give name, screen factory, button to click first, button to check, role and, where it
// is not regular, size. Confirmations come as a pair: one row checks the button that asks, the
// next clicks that same button and checks the one that confirms.
const RoleCase roleCases[] = {
    {"DashboardAddsAChargerAsItsMainAction", [](auto& env) { return std::make_unique<DashboardView>(env); }, nullptr,
     "addChargerButton", ButtonRole::prominent},
    {"DashboardLinksToAllAlerts",
     [](auto& env) {
         // Stored before the dashboard is built, so that it has an alert to link from when it
         // first draws.
         env.addAlert(AlertKind::fullyCharged);
         return std::make_unique<DashboardView>(env);
     },
     nullptr, "viewAllAlertsButton", ButtonRole::link},
    {"DevicesAddsADeviceAsItsMainAction", [](auto& env) { return std::make_unique<DevicesView>(env); }, nullptr,
     "addDeviceButton", ButtonRole::prominent},
    {"DevicesRegistersADetectionWithASmallButton",
     [](auto& env) {
         // The reading must be in place before the tick, and the tick must run before the screen
         // is built: the tick is what carries the provider's reading into the monitor, where the
         // screen finds an unregistered device.
         env.devices->setReadings(
             {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.5"), QStringLiteral("Cámara"))});
         // EXPECT rather than ASSERT, because an ASSERT returns void and this lambda returns a
         // widget.
         EXPECT_TRUE(env.tick());
         return std::make_unique<DevicesView>(env);
     },
     nullptr, "registerDetectionButton", ButtonRole::standard, ControlSize::small},
    {"DeviceDetailDeletesInRed", [](auto& env) { return std::make_unique<DeviceDetailView>(env, handEntered(env)); },
     nullptr, "deviceDetailDelete", ButtonRole::destructive},
    {"DeviceDetailConfirmsTheDeleteInRed",
     [](auto& env) { return std::make_unique<DeviceDetailView>(env, handEntered(env)); }, "deviceDetailDelete",
     "deviceDeleteConfirm", ButtonRole::destructive},
    {"ManualCardRecordsTheLevelAsItsMainAction",
     [](auto& env) { return std::make_unique<DeviceDetailView>(env, handEntered(env)); }, nullptr, "deviceManualRecord",
     ButtonRole::prominent},
    {"DeviceEditorSavesAsItsMainAction",
     [](auto& env) { return std::make_unique<DeviceEditorView>(env, nullptr, std::nullopt); }, nullptr,
     "deviceEditorSave", ButtonRole::prominent},
    {"GenericChargerEditorSavesAsItsMainAction",
     [](auto&) { return std::make_unique<GenericChargerEditor>(std::nullopt, std::nullopt, ChargerStyle::desk); },
     nullptr, "editorSave", ButtonRole::prominent},
    {"ChargersDeleteInRed",
     [](auto& env) {
         // The delete button belongs to a shown charger, so one has to exist first; the same goes
         // for the confirmation row below.
         env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
         return std::make_unique<ChargersView>(env);
     },
     nullptr, "deleteButton", ButtonRole::destructive},
    {"ChargersConfirmTheDeleteInRed",
     [](auto& env) {
         env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
         return std::make_unique<ChargersView>(env);
     },
     "deleteButton", "deleteConfirm", ButtonRole::destructive},
    {"AlertLogEmptiesInRed",
     [](auto& env) {
         // Gives the log an entry before the screen opens, so that there is something to empty.
         env.addAlert(AlertKind::fullyCharged);
         return std::make_unique<AlertsView>(env);
     },
     nullptr, "clearLogButton", ButtonRole::destructive},
    {"AlertLogConfirmsEmptyingInRed",
     [](auto& env) {
         env.addAlert(AlertKind::fullyCharged);
         return std::make_unique<AlertsView>(env);
     },
     "clearLogButton", "confirmClearButton", ButtonRole::destructive},
    {"SettingsWipeTheHistoryInRed", [](auto& env) { return std::make_unique<SettingsView>(env); }, nullptr,
     "wipeHistoryButton", ButtonRole::destructive},
    {"SettingsConfirmTheWipeInRed", [](auto& env) { return std::make_unique<SettingsView>(env); }, "wipeHistoryButton",
     "wipeConfirmButton", ButtonRole::destructive},
};

// The row's name becomes the test's name, so it must be unique and made of letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Screens, ScreenButtonRoles, ::testing::ValuesIn(roleCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The link to every alert sits at the leading edge of its card, as wide as
// its text, not stretched across the card.
TEST(DashboardAlertsLink, SitsAtTheLeadingEdgeAtItsOwnWidth)
{
    // A plain TEST has no fixture, so animations, locale and environment are set up here by hand.
    OC::Motion::setAnimationsEnabled(false);
    const LocaleScope spanish;
    TestEnvironment env;
    env.addAlert(AlertKind::fullyCharged);
    DashboardView view(env);
    view.resize(1100, 800);
    view.show();
    auto* link = view.findChild<QPushButton*>(QStringLiteral("viewAllAlertsButton"));
    ASSERT_NE(link, nullptr);
    auto* card = view.findChild<QWidget*>(QStringLiteral("activeAlertsCard"));
    ASSERT_NE(card, nullptr);
    // mapTo turns the link's own origin into the card's coordinates, so x is the distance from the
    // card's left edge. It needs the card to be an ancestor of the link.
    EXPECT_EQ(link->mapTo(card, QPoint(0, 0)).x(), 16);
    // A layout that stretched the link would give it more than its size hint.
    EXPECT_EQ(link->width(), link->sizeHint().width());
    // Catches a size hint that has itself grown wide. In a card 1000 pixels across, the link would
    // have to stay under 250.
    EXPECT_LT(link->width(), card->width() / 4);
}

}  // namespace
