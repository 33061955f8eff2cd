// Every control of the screens works by the action a screen reader takes on
// it, with the outcome of a click: the pill pickers, switches and threshold
// steppers save their settings, an alert log row is marked read, the
// charger's port cards and cells pick their port, and the "Añadir cargador"
// menu opens and adds a charger.
#include "Core/AppSettings.h"
#include "DesignSystem/Components/PillPicker.h"
#include "DesignSystem/Components/ToggleSwitch.h"
#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertsView.h"
#include "Features/Alerts/ThresholdStepper.h"
#include "Features/Chargers/ChargersView.h"
#include "Features/Chargers/GenericChargerEditor.h"
#include "Features/Chargers/PortCard.h"
#include "Features/History/HistoryView.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Statistics/StatisticsView.h"
#include "Features/ViewTestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace ViewTest;

namespace {

// Upper bound for each wait on an outcome that comes through the event loop. qWaitFor returns as
// soon as its condition holds, so a passing run does not spend the five seconds.
constexpr int waitMs = 5'000;

// Qt owns the returned interface and drops it with the widget, so callers neither delete it nor
// keep it beyond the widget's life.
QAccessibleInterface* accessible(QWidget* widget) { return QAccessible::queryAccessibleInterface(widget); }

// Takes `action` on `widget` as a screen reader does; fails when it is not offered.
void act(QWidget* widget, const QString& action)
{
    // A failed ASSERT leaves this helper only, not the test that called it: the test goes on, and
    // its own checks then fail as well.
    ASSERT_NE(widget, nullptr);
    QAccessibleActionInterface* actions = accessible(widget)->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Asked first because doAction returns nothing: taking an action the widget does not have
    // would otherwise pass unnoticed here. The failure message lists what is offered.
    ASSERT_TRUE(actions->actionNames().contains(action))
        << widget->objectName().toStdString() << " offers " << actions->actionNames().join(u',').toStdString();
    actions->doAction(action);
}

// Searches the whole tree below `parent`, hidden widgets included, and gives null when the name is
// missing or belongs to another type. Where a name occurs more than once, narrow `parent` first,
// as the pills' tests do.
template <typename W = QWidget>
W* child(const QObject& parent, const QString& name)
{
    return parent.findChild<W*>(name);
}

// The case tables are built before any test has an environment, so they name a screen by value and
// makeScreen builds it inside the test.
enum class Screen { settings, history, statistics, alerts };

// The environment is taken by reference. The tests hold the result in a local, so the screen is
// destroyed before the fixture's scene that owns `env`.
std::unique_ptr<QWidget> makeScreen(Screen screen, ViewEnvironment& env)
{
    switch (screen) {
    case Screen::settings: return std::make_unique<SettingsView>(env);
    case Screen::history: return std::make_unique<HistoryView>(env);
    case Screen::statistics: return std::make_unique<StatisticsView>(env);
    case Screen::alerts: return std::make_unique<AlertsView>(env);
    }
    // No enumerator gets here; it only gives the function a value on the path after the switch.
    return nullptr;
}

class ScreenReaderScene {
public:
    // The switch is static, so it outlasts this object. The destructor sets it to true, whatever
    // it was before, for the tests that follow in the same process.
    ScreenReaderScene() { OC::Motion::setAnimationsEnabled(false); }
    ~ScreenReaderScene() { OC::Motion::setAnimationsEnabled(true); }

    // The settings as a fresh reader of the preference file finds them.
    const AppSettings& stored()
    {
        // The old settings were built over the old store, so they go before that store is replaced
        // on the next line.
        m_rereadSettings.reset();
        m_rereadPrefs = std::make_unique<PreferenceStore>(env.dir.filePath(QStringLiteral("prefs.plist")));
        m_rereadSettings = std::make_unique<AppSettings>(*m_rereadPrefs);
        // The reference holds only until the next call, which destroys these settings. The tests
        // therefore call stored() afresh for each check instead of keeping the result.
        return *m_rereadSettings;
    }

    // Declared before `env`, so the locale is set when the environment is built and stays until
    // after it is gone. The tests compare Spanish texts.
    LocaleScope locale;
    TestEnvironment env;

private:
    // Declared before the settings that are built over it: members are destroyed in reverse order,
    // so the settings go first.
    std::unique_ptr<PreferenceStore> m_rereadPrefs;
    std::unique_ptr<AppSettings> m_rereadSettings;
};

// An action a screen reader may take on a pill or a switch.
struct Action {
    const char* name;
    QString action;
};

// GoogleTest finds this overload by argument lookup and prints the case's name when a test fails,
// in place of the struct's raw bytes.
void PrintTo(const Action& a, std::ostream* out) { *out << a.name; }

// Combined with each row of the pill and switch tables, so nine pill cases make eighteen tests. A
// widget has to offer both actions, as act() fails on a missing one.
const Action pressAndToggle[] = {{"Press", QAccessibleActionInterface::pressAction()},
                                 {"Toggle", QAccessibleActionInterface::toggleAction()}};

// --- Pill pickers ----------------------------------------------------------

struct PillCase {
    const char* name;
    Screen screen;
    const char* picker;
    // Zero-based position. It is both the number in the button's object name, as in "pill3", and
    // the value the picker's currentIndex() has to take.
    int pill;
    // The outcome the screen shows or stores once the pill is chosen.
    std::function<bool(ScreenReaderScene&, QWidget& screen)> done;
};

void PrintTo(const PillCase& c, std::ostream* out) { *out << c.name; }

// Puts the same question to the live settings and to a fresh reading of the file, so a change that
// reached only one of them fails. The file is read again only if the live settings already hold.
bool stores(ScreenReaderScene& scene, const std::function<bool(const AppSettings&)>& holds)
{
    return holds(scene.env.appSettings) && holds(scene.stored());
}

// Settings cases are judged by the stored value: pill 3 of the refresh picker has to store 30,
// pill 4 of the retention picker 365. History cases are judged by whether the row of dates is
// visible, statistics cases by the view's period.
const PillCase pillCases[] = {
    {"AjustesRefreshThirtySeconds", Screen::settings, "refreshIntervalPicker", 3,
     [](ScreenReaderScene& s, QWidget&) {
         return stores(s, [](const AppSettings& a) { return a.refreshInterval() == 30; });
     }},
    {"AjustesAppearanceDark", Screen::settings, "appearancePicker", 2,
     [](ScreenReaderScene& s, QWidget&) {
         return stores(s, [](const AppSettings& a) { return a.appearance() == AppearanceMode::dark; });
     }},
    {"AjustesEnergyKilowattHours", Screen::settings, "energyUnitPicker", 2,
     [](ScreenReaderScene& s, QWidget&) {
         return stores(s, [](const AppSettings& a) { return a.energyUnit() == EnergyUnit::kilowattHours; });
     }},
    {"AjustesTemperatureFahrenheit", Screen::settings, "temperatureUnitPicker", 1,
     [](ScreenReaderScene& s, QWidget&) {
         return stores(s, [](const AppSettings& a) { return a.temperatureUnit() == TemperatureUnit::fahrenheit; });
     }},
    {"AjustesRetentionAYear", Screen::settings, "retentionDaysPicker", 4,
     [](ScreenReaderScene& s, QWidget&) {
         return stores(s, [](const AppSettings& a) { return a.retentionDays() == 365; });
     }},
    {"HistorialCustomShowsItsDates", Screen::history, "rangePicker", 3,
     [](ScreenReaderScene&, QWidget& screen) { return child(screen, QStringLiteral("customRangeRow"))->isVisible(); }},
    {"HistorialSevenDaysHidesTheDates", Screen::history, "rangePicker", 1,
     [](ScreenReaderScene&, QWidget& screen) { return child(screen, QStringLiteral("customRangeRow"))->isHidden(); }},
    {"EstadisticasMonth", Screen::statistics, "periodPicker", 1,
     [](ScreenReaderScene&, QWidget& screen) {
         // The cast is unchecked. It holds because this case names Screen::statistics, for which
         // makeScreen builds a StatisticsView; a case that pairs this check with another screen
         // would be undefined behaviour.
         return static_cast<StatisticsView&>(screen).period() == StatisticsPeriod::month;
     }},
    {"EstadisticasQuarter", Screen::statistics, "periodPicker", 2,
     [](ScreenReaderScene&, QWidget& screen) {
         return static_cast<StatisticsView&>(screen).period() == StatisticsPeriod::quarter;
     }},
};

class PillPickerByAction : public ::testing::TestWithParam<std::tuple<PillCase, Action>> {
protected:
    ScreenReaderScene scene;
};

TEST_P(PillPickerByAction, ChoosesAsAClickLeavingOnePillCheckedAndEveryLabel)
{
    const auto& [c, action] = GetParam();
    const auto screen = makeScreen(c.screen, scene.env);
    screen->resize(1200, 900);
    // Needed for the history case that asks isVisible(), which is false for any widget in a window
    // not yet shown.
    screen->show();
    auto* picker = child<PillPicker>(*screen, QString::fromLatin1(c.picker));
    ASSERT_NE(picker, nullptr);
    // Taken before the action, so the loop below notices a pill whose text changes when it is
    // chosen.
    const QStringList labels = picker->labels();
    ASSERT_LT(c.pill, labels.size());

    // Looked up inside the picker and not the screen: each picker numbers its pills from "pill0",
    // and the settings screen has several pickers.
    act(child(*picker, QStringLiteral("pill%1").arg(c.pill)), action.action);

    // No event loop runs between the action and this check, so the choice has to be applied, and
    // for settings written to the file, before doAction returns.
    EXPECT_TRUE(c.done(scene, *screen));
    EXPECT_EQ(picker->currentIndex(), c.pill);
    // With pill 3 chosen, only i == 3 may be checked. The button's own state and the state told to
    // a screen reader are compared apart, since either could be out of date alone.
    for (int i = 0; i < labels.size(); ++i) {
        SCOPED_TRACE(labels[i].toStdString());
        auto* pill = child<QAbstractButton>(*picker, QStringLiteral("pill%1").arg(i));
        EXPECT_EQ(pill->isChecked(), i == c.pill);
        EXPECT_EQ(bool(accessible(pill)->state().checked), i == c.pill);
        EXPECT_EQ(pill->text(), labels[i]);
        EXPECT_EQ(accessible(pill)->text(QAccessible::Name), labels[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Screens, PillPickerByAction,
                         ::testing::Combine(::testing::ValuesIn(pillCases), ::testing::ValuesIn(pressAndToggle)),
                         [](const auto& info) {
                             // GoogleTest needs unique names of letters, digits and underscores,
                             // so the case names hold no spaces. One result is
                             // "AjustesAppearanceDarkPress".
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// --- Switches --------------------------------------------------------------

struct SwitchCase {
    const char* name;
    Screen screen;
    const char* toggle;
    // Reads the setting from whichever AppSettings it is given, so the test can ask both the live
    // ones and those read back from the file.
    std::function<bool(const AppSettings&)> isOn;
};

void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

// The notifications setting appears twice because two screens carry a switch for it, each found
// under its own object name.
const SwitchCase switchCases[] = {
    {"AjustesMenuBarIcon", Screen::settings, "showMenuBarIconToggle",
     [](const AppSettings& a) { return a.showMenuBarIcon(); }},
    {"AjustesNotifications", Screen::settings, "notificationsEnabledToggle",
     [](const AppSettings& a) { return a.notificationsEnabled(); }},
    {"AlertasNotifications", Screen::alerts, "notificationsSwitch",
     [](const AppSettings& a) { return a.notificationsEnabled(); }},
    {"AlertasLowBatteryRule", Screen::alerts, "ruleSwitch_lowBattery",
     [](const AppSettings& a) { return a.enabledAlerts().contains(AlertKind::lowBattery); }},
    {"AlertasChargingStartedRule", Screen::alerts, "ruleSwitch_chargingStarted",
     [](const AppSettings& a) { return a.enabledAlerts().contains(AlertKind::chargingStarted); }},
};

class SwitchByAction : public ::testing::TestWithParam<std::tuple<SwitchCase, Action>> {
protected:
    ScreenReaderScene scene;
};

TEST_P(SwitchByAction, TurnsItsSettingOverAndBackAsAClick)
{
    const auto& [c, action] = GetParam();
    const auto screen = makeScreen(c.screen, scene.env);
    screen->show();
    auto* box = child<ToggleSwitch>(*screen, QString::fromLatin1(c.toggle));
    ASSERT_NE(box, nullptr);
    // Read and not assumed, so the test does not depend on whether the setting is on or off by
    // default.
    const bool before = c.isOn(scene.env.appSettings);
    ASSERT_EQ(box->isChecked(), before);

    act(box, action.action);
    EXPECT_EQ(c.isOn(scene.env.appSettings), !before);
    EXPECT_EQ(c.isOn(scene.stored()), !before);
    EXPECT_EQ(box->isChecked(), !before);
    EXPECT_EQ(bool(accessible(box)->state().checked), !before);

    // The second action shows that the switch turns over and is not merely set: a setting that
    // starts off goes on, then off again.
    act(box, action.action);
    EXPECT_EQ(c.isOn(scene.stored()), before);
    EXPECT_EQ(box->isChecked(), before);
}

INSTANTIATE_TEST_SUITE_P(Screens, SwitchByAction,
                         ::testing::Combine(::testing::ValuesIn(switchCases), ::testing::ValuesIn(pressAndToggle)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// --- Threshold steppers ----------------------------------------------------

struct StepperCase {
    const char* name;
    const char* stepper;
    // Pointer to the getter of the case's threshold, so one test body serves all four. It is
    // called as (settings.*c.read)() and must be a const member returning double.
    double (AppSettings::*read)() const;
    double start;  // the default
    double up;     // after one increase from the default
    double target;
    double reached;  // after setting `target`
    const char* reachedLabel;
};

void PrintTo(const StepperCase& c, std::ostream* out) { *out << c.name; }

class StepperByAction : public ::testing::TestWithParam<StepperCase> {
protected:
    ScreenReaderScene scene;
};

TEST_P(StepperByAction, IsASpinBoxWhoseActionsAndValueTakeTheButtonsSteps)
{
    const StepperCase& c = GetParam();
    // Declared after the fixture's scene exists and destroyed when the test body ends, so the
    // environment outlives the view.
    AlertsView view(scene.env);
    view.show();
    auto* stepper = child<ThresholdStepper>(view, QString::fromLatin1(c.stepper));
    ASSERT_NE(stepper, nullptr);
    QAccessibleInterface* read = accessible(stepper);
    EXPECT_EQ(read->role(), QAccessible::SpinBox);
    EXPECT_EQ(read->text(QAccessible::Name), stepper->labelText());
    QAccessibleValueInterface* value = read->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.start);
    // The bounds and the step are compared with the stepper's own threshold, so the case table
    // does not have to repeat them.
    EXPECT_DOUBLE_EQ(value->minimumValue().toDouble(), stepper->threshold().minimum);
    EXPECT_DOUBLE_EQ(value->maximumValue().toDouble(), stepper->threshold().maximum);
    EXPECT_DOUBLE_EQ(value->minimumStepSize().toDouble(), stepper->threshold().step);

    act(stepper, QAccessibleActionInterface::increaseAction());
    // The raised value must be in the file as soon as the action returns. The low battery case
    // goes from 20 to 25, and the decrease below brings it back to 20.
    EXPECT_DOUBLE_EQ((scene.stored().*c.read)(), c.up);
    EXPECT_DOUBLE_EQ(value->currentValue().toDouble(), c.up);
    act(stepper, QAccessibleActionInterface::decreaseAction());
    EXPECT_DOUBLE_EQ((scene.stored().*c.read)(), c.start);

    // Sets a value directly, as a screen reader may, so it can miss the steps or the range. What
    // is stored has to be `reached`, not `target`.
    value->setCurrentValue(c.target);
    EXPECT_DOUBLE_EQ((scene.env.appSettings.*c.read)(), c.reached);
    EXPECT_DOUBLE_EQ((scene.stored().*c.read)(), c.reached);
    EXPECT_EQ(stepper->labelText(), QString::fromUtf8(c.reachedLabel));
    EXPECT_EQ(read->text(QAccessible::Name), QString::fromUtf8(c.reachedLabel));
    // At the edge the buttons stop, and so does the action.
    EXPECT_EQ(stepper->upButton()->isEnabled(), c.reached < stepper->threshold().maximum);
    // A value at the minimum has to leave the down button disabled, and any value above it
    // enabled.
    EXPECT_EQ(stepper->downButton()->isEnabled(), c.reached > stepper->threshold().minimum);
}

// Targets land on a step within the range. Low battery moves by 5, so 42 becomes 40; 1000 °C stops
// at 60; -3 hours stops at 1; 60 W is already on a step and stays.
INSTANTIATE_TEST_SUITE_P(Alertas, StepperByAction,
                         ::testing::Values(StepperCase{"LowBatteryToAnOffStepTarget", "threshold_lowBattery",
                                                       &AppSettings::lowBatteryThreshold, 20, 25, 42, 40, "< 40 %"},
                                           StepperCase{"HighPowerDown", "threshold_highPower",
                                                       &AppSettings::highPowerThreshold, 90, 95, 60, 60, "> 60 W"},
                                           StepperCase{"HighTemperatureBeyondItsTop", "threshold_highTemperature",
                                                       &AppSettings::highTemperatureThreshold, 40, 41, 1000, 60,
                                                       "> 60 °C"},
                                           StepperCase{"StaleBelowItsBottom", "threshold_staleDevice",
                                                       &AppSettings::staleHours, 24, 25, -3, 1, "> 1 h"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StepperByActionEdges, AnIncreaseAtTheTopAndANonNumberWriteNothing)
{
    ScreenReaderScene scene;
    // Set before the view is built, so that the stepper starts at its top value.
    scene.env.appSettings.setLowBatteryThreshold(50);
    AlertsView view(scene.env);
    auto* stepper = child<ThresholdStepper>(view, QStringLiteral("threshold_lowBattery"));
    ASSERT_NE(stepper, nullptr);
    // act() also requires that the increase is still offered at the top; it just has no effect
    // there.
    act(stepper, QAccessibleActionInterface::increaseAction());
    QAccessibleValueInterface* value = accessible(stepper)->valueInterface();
    ASSERT_NE(value, nullptr);
    value->setCurrentValue(QStringLiteral("veinte"));
    EXPECT_DOUBLE_EQ(scene.stored().lowBatteryThreshold(), 50);
    EXPECT_EQ(stepper->labelText(), QStringLiteral("< 50 %"));
}

// --- Alert log -------------------------------------------------------------

TEST(AlertLogByAction, PressingARowMarksThatEventReadAsAClickDoes)
{
    ScreenReaderScene scene;
    // The two alerts differ in kind, so a row's title tells which of them it stands for.
    const auto older = scene.env.addAlert(AlertKind::disconnected);
    const auto newer = scene.env.addAlert(AlertKind::fullyCharged);
    AlertsView view(scene.env);
    view.resize(900, 700);
    view.show();
    auto* log = child(view, QStringLiteral("alertRows"));
    ASSERT_NE(log, nullptr);
    QAccessibleInterface* list = accessible(log);
    EXPECT_EQ(list->role(), QAccessible::List);
    ASSERT_EQ(list->childCount(), 2);
    QAccessibleInterface* row = list->child(1);  // the older event: the newest is on top
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->role(), QAccessible::ListItem);
    // Going from position to row and from row to position has to agree.
    EXPECT_EQ(list->indexOfChild(row), 1);
    EXPECT_TRUE(row->text(QAccessible::Name).startsWith(title(AlertKind::disconnected)))
        << row->text(QAccessible::Name).toStdString();
    // A row is an item of the list and has no widget of its own, so act() cannot be used and the
    // action is taken from the row's interface.
    QAccessibleActionInterface* actions = row->actionInterface();
    ASSERT_NE(actions, nullptr);
    ASSERT_EQ(actions->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});

    actions->doAction(QAccessibleActionInterface::pressAction());
    // The mark may come in a later turn of the event loop, so it is waited for. The other alert
    // must still be unread afterwards, which shows that the press reached one row only.
    ASSERT_TRUE(QTest::qWaitFor([&] { return older->isRead(); }, waitMs));
    EXPECT_FALSE(newer->isRead());
    EXPECT_FALSE(scene.env.mainContext().hasChanges());  // saved
}

// --- Chargers --------------------------------------------------------------

class ChargersByAction : public ::testing::Test {
protected:
    ScreenReaderScene scene;
};

TEST_F(ChargersByAction, APortCardIsANamedGroupThatPressingHighlights)
{
    scene.env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    ChargersView view(scene.env);
    view.show();
    // Lets pending events run before the port cards are looked up.
    QCoreApplication::processEvents();
    auto* card = child<PortCard>(view, QStringLiteral("portCardA1"));
    ASSERT_NE(card, nullptr);
    QAccessibleInterface* read = accessible(card);
    EXPECT_EQ(read->role(), QAccessible::Grouping);
    EXPECT_EQ(read->text(QAccessible::Name), child<QWidget>(*card, QStringLiteral("portTitle"))->accessibleName());
    // Checked before the press, so that the selection seen afterwards is known to come from it.
    EXPECT_FALSE(read->state().selected);

    act(card, QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.selectedPort() == QStringLiteral("A1"); }, waitMs));
    // The interface is queried again at each poll, so the state read is the present one.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(accessible(card)->state().selected); }, waitMs));

    // The device picker takes the focus and is labelled by the title beside it.
    auto* picker = child<QComboBox>(*card, QStringLiteral("portDevicePicker"));
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(accessible(picker)->state().focusable);
    QStringList labels;
    // relations() gives pairs of an interface and its relation, here limited to the labels of the
    // picker. Comparing the whole list also fails if a second label is attached.
    for (const auto& [label, relation] : accessible(picker)->relations(QAccessible::Label))
        labels << label->text(QAccessible::Name);
    EXPECT_EQ(labels, QStringList{QStringLiteral("Dispositivo")});
}

TEST_F(ChargersByAction, PressingAPortCellOfTheDrawingHighlightsItsPort)
{
    scene.env.addCharger(QStringLiteral("Escritorio"), QStringLiteral("anker.a2683"));
    ChargersView view(scene.env);
    view.show();
    QCoreApplication::processEvents();
    auto* cell = child<QAbstractButton>(view, QStringLiteral("portC3"));
    ASSERT_NE(cell, nullptr);
    act(cell, QAccessibleActionInterface::pressAction());
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.selectedPort() == QStringLiteral("C3"); }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return bool(accessible(cell)->state().checked); }, waitMs));
    // The cell in the drawing and the port's card are separate widgets showing one selection, so
    // pressing the cell has to mark the card too.
    EXPECT_TRUE(accessible(child<PortCard>(view, QStringLiteral("portCardC3")))->state().selected);
}

// The menu item a screen reader reads as `name`, or null.
QAccessibleInterface* menuItem(QMenu& menu, const QString& name)
{
    // Menu items have no widgets, so they are reached as children of the menu's interface. The
    // name has to match in full.
    QAccessibleInterface* items = accessible(&menu);
    for (int i = 0; i < items->childCount(); ++i) {
        if (items->child(i)->text(QAccessible::Name) == name)
            return items->child(i);
    }
    return nullptr;
}

TEST_F(ChargersByAction, AddingAChargerOpensItsMenuWhoseItemAddsIt)
{
    ChargersView view(scene.env);
    view.show();
    auto* add = child<QToolButton>(view, QStringLiteral("addChargerButton"));
    ASSERT_NE(add, nullptr);
    // Adding the charger rebuilds the header, and the menu with it.
    QPointer<QMenu> menu = child<QMenu>(view, QStringLiteral("addChargerMenu"));
    // The QPointer turns null when the menu is deleted, which the timer below tests before each
    // use.
    ASSERT_NE(menu, nullptr);
    QAccessibleActionInterface* actions = accessible(add)->actionInterface();
    ASSERT_NE(actions, nullptr);
    // Guards the call to first() below, which an empty list does not allow.
    ASSERT_FALSE(actions->actionNames().isEmpty());
    EXPECT_EQ(accessible(add)->text(QAccessible::Name), QStringLiteral("Añadir cargador"));

    // The open menu runs a loop of its own: what a screen reader does there is
    // done by a timer, which also closes the menu should the item be missing.
    bool pressed = false;
    QTimer reader;
    reader.setInterval(10);
    QObject::connect(&reader, &QTimer::timeout, [&] {
        // The timer ticks every 10 ms and does nothing until the menu is open.
        if (!menu || !menu->isVisible())
            return;
        // Stopped before the item is pressed, so no later tick can press it again.
        reader.stop();
        if (QAccessibleInterface* anker = menuItem(*menu, QStringLiteral("Anker Prime A2683 (200 W, 6 puertos)"))) {
            anker->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            pressed = true;
        }
        // Tested again because pressing the item can delete the menu. If the item was not found,
        // the menu is still open and closing it ends its loop, while `pressed` stays false and the
        // wait below fails.
        if (menu)
            menu->close();
    });
    reader.start();
    // Ends the menu's loop if the timer above has not. With the menu as its context object, the
    // call is dropped if the menu is deleted first.
    QTimer::singleShot(waitMs, menu, &QMenu::close);

    // A screen reader takes the button's first action, and has its answer
    // before the menu's loop runs: it cannot read the menu while it waits.
    actions->doAction(actions->actionNames().first());
    EXPECT_FALSE(pressed);
    // This wait runs the event loop in which the menu opens and the timer presses the item.
    ASSERT_TRUE(QTest::qWaitFor([&] { return pressed; }, waitMs));
    ASSERT_TRUE(QTest::qWaitFor([&] { return scene.env.settings().selectedChargerID().has_value(); }, waitMs));
    // Looked up anew at each poll, since the cards are built only once the charger has been added.
    EXPECT_TRUE(QTest::qWaitFor([&] { return child(view, QStringLiteral("portCardA1")) != nullptr; }, waitMs));
}

// Has no scene, as the editor is built without an environment.
class PortTypeByAction : public ::testing::TestWithParam<Action> {};

// The pill of the port type `name` ("pill0" USB-C, "pill1" USB-A) of the editor's first port.
QAbstractButton* portType(const GenericChargerEditor& editor, const char* name)
{
    // Narrowed step by step, because the pill names repeat in each picker. A null at any step is
    // passed on, and act() reports it as a failure.
    const QWidget* row = child(editor, QStringLiteral("editorRow0"));
    const QWidget* picker = row ? child(*row, QStringLiteral("editorTypePicker")) : nullptr;
    return picker ? child<QAbstractButton>(*picker, QString::fromLatin1(name)) : nullptr;
}

TEST_P(PortTypeByAction, SetsTheEditedPortsTypeAsAClick)
{
    GenericChargerEditor editor(std::nullopt, std::nullopt, ChargerStyle::desk);
    editor.show();
    // The port has to start as USB-C, or choosing USB-A would prove nothing.
    ASSERT_EQ(editor.form().entries().first().type, PortType::usbC);

    act(portType(editor, "pill1"), GetParam().action);
    EXPECT_EQ(editor.form().entries().first().type, PortType::usbA);
    auto* usbA = portType(editor, "pill1");
    auto* usbC = portType(editor, "pill0");
    EXPECT_TRUE(accessible(usbA)->state().checked);
    EXPECT_FALSE(accessible(usbC)->state().checked);
    EXPECT_EQ(accessible(usbA)->text(QAccessible::Name), QStringLiteral("USB-A"));
    EXPECT_EQ(accessible(usbC)->text(QAccessible::Name), QStringLiteral("USB-C"));
    EXPECT_EQ(accessible(usbA)->role(), QAccessible::RadioButton);

    // Again on the chosen type: it stays chosen, as a click leaves it.
    act(usbA, GetParam().action);
    // The Toggle run matters most here: an ordinary checkable button would be unchecked by a
    // second toggle, while one of a set of exclusive choices must keep its mark.
    EXPECT_EQ(editor.form().entries().first().type, PortType::usbA);
    EXPECT_TRUE(accessible(portType(editor, "pill1"))->state().checked);
}

INSTANTIATE_TEST_SUITE_P(Editor, PortTypeByAction, ::testing::ValuesIn(pressAndToggle),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
