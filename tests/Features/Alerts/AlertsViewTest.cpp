/*
 * Drives the whole alerts screen as a user would, with clicks, keys and accessibility queries, and
 * checks the outcome both in the widgets and in the store or preferences behind them. Most tests
 * fill the fixture's environment, build an AlertsView on it and find its parts by object name, so
 * those names are part of the contract. Edits reach the store or settings during the click itself,
 * while the log list catches up through the event loop, so tests settle or wait before they read
 * its rows again. Refused permission, refused writes and failed reads each get an environment of
 * their own.
 */
#include "Features/Alerts/AlertsView.h"
#include "Core/AppSettings.h"
#include "DesignSystem/Components/ToggleSwitch.h"
#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertLogModel.h"
#include "Features/Alerts/ThresholdStepper.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"
#include "Infrastructure/Providers/ManualDeviceProvider.h"
#include "Infrastructure/System/LaunchAtLoginService.h"
#include "Platform/NotificationCenter.h"
#include "Platform/XdgAutostartEntry.h"
#include "Support/RefusedWrites.h"

#include <QAbstractItemModelTester>
#include <QAccessible>
#include <QLabel>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

// Helpers look widgets up afresh on each call, so a test can call them before and after a change
// and compare what is shown.
class AlertsViewTest : public ::testing::Test {
protected:
    // The switch is static, so it reaches beyond this one view. With motion off, checks right
    // after a click do not depend on how far an animation has run.
    AlertsViewTest() { OC::Motion::setAnimationsEnabled(false); }

    // Searches all descendants and gives null when nothing matches both name and type. With the
    // default W the name alone decides, whatever kind of widget carries it.
    template <typename W = QWidget>
    static W* child(const QWidget& parent, const QString& name)
    {
        return parent.findChild<W*>(name);
    }

    static QListView* list(const QWidget& view) { return view.findChild<QListView*>(QStringLiteral("alertRows")); }

    // The log's rows as the list shows them now.
    static QList<AlertRowContent> rows(const QWidget& view)
    {
        // A hidden list counts as no rows, even if its model still holds some. isHidden() is used
        // because isVisible() would be false for a view that was not shown yet, and some tests do
        // not show theirs.
        QList<AlertRowContent> result;
        const QListView* shown = list(view);
        if (!shown || shown->isHidden())
            return result;
        for (int row = 0; row < shown->model()->rowCount(); ++row)
            result.append(AlertLogModel::contentOf(shown->model()->index(row, 0)));
        return result;
    }

    static bool showsEmptyState(const QWidget& view)
    {
        const QWidget* empty = child(view, QStringLiteral("EmptyStateView"));
        return empty && !empty->isHidden();
    }

    // Tells three states apart: a marker text when the title is missing, an empty string when the
    // title has no detail label, and otherwise the label's text. The marker keeps a missing title
    // from passing for the empty count that the failed read test expects.
    static QString countText(const QWidget& view)
    {
        const auto* log = child(view, QStringLiteral("alertLogContent"));
        const auto* title = log ? child(*log, QStringLiteral("alertLogTitle")) : nullptr;
        if (!title)
            return QStringLiteral("<no title>");
        const auto* detail = title->findChild<QLabel*>(QStringLiteral("detail"));
        return detail ? detail->text() : QString();
    }

    // Looks inside the log block, so a button of the same name elsewhere on the screen is not
    // picked up. Most callers use the result unchecked, so a renamed button crashes the test.
    static QPushButton* logButton(const QWidget& view, const char* name)
    {
        const auto* log = child(view, QStringLiteral("alertLogContent"));
        return log ? log->findChild<QPushButton*>(QString::fromLatin1(name)) : nullptr;
    }

    // Lets the log follow the store (its rebuild waits for the event loop).
    static void settle()
    {
        QCoreApplication::processEvents();
        // processEvents() leaves deferred deletions waiting when no event loop is running, so they
        // are delivered here; otherwise widgets given to deleteLater() would still be found by
        // name.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Reads through the main context rather than the list, so it also counts events beyond the
    // rows shown. Tests pair it with hasChanges() to prove that the change was saved too.
    qsizetype unreadInStore()
    {
        qsizetype unread = 0;
        for (const auto& event : env.mainContext().fetch<AlertEventRecord>())
            unread += event->isRead() ? 0 : 1;
        return unread;
    }

    // Members are built in declaration order and destroyed in reverse, so env lives wholly within
    // this scope; keep it first.
    LocaleScope spanish;
    TestEnvironment env;
};

TEST_F(AlertsViewTest, EmptyLogDisablesBothButtons)
{
    AlertsView view(env);
    EXPECT_EQ(countText(view), QStringLiteral("0 eventos"));
    EXPECT_TRUE(showsEmptyState(view));
    EXPECT_TRUE(rows(view).isEmpty());
    EXPECT_FALSE(logButton(view, "markAllReadButton")->isEnabled());
    EXPECT_FALSE(logButton(view, "clearLogButton")->isEnabled());
}

TEST_F(AlertsViewTest, OneEventKeepsThePluralAndShowsItsRow)
{
    env.addAlert(AlertKind::highPower);
    AlertsView view(env);
    EXPECT_EQ(countText(view), QStringLiteral("1 eventos"));
    const auto shown = rows(view);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(title(shown.first().kind), QStringLiteral("Consumo elevado"));
    EXPECT_TRUE(shown.first().unread);
    EXPECT_FALSE(showsEmptyState(view));
}

// The title counts all 250 events while the list stops at 200. The last event added gets a kind of
// its own, which makes the newest row recognisable.
TEST_F(AlertsViewTest, ShowsTheNewest200AndMarksAll250Read)
{
    for (int i = 0; i < 250; ++i)
        env.addAlert(i == 249 ? AlertKind::lowBattery : AlertKind::highPower);
    AlertsView view(env);
    view.show();
    EXPECT_EQ(countText(view), QStringLiteral("250 eventos"));
    auto shown = rows(view);
    ASSERT_EQ(shown.size(), 200);
    EXPECT_EQ(shown.first().kind, AlertKind::lowBattery);  // the newest on top

    auto* markAll = logButton(view, "markAllReadButton");
    ASSERT_TRUE(markAll->isEnabled());
    // The spies start after the first fill, so they count just what the click causes.
    QSignalSpy changed(list(view)->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(list(view)->model(), &QAbstractItemModel::modelReset);
    markAll->click();
    // The store is checked as well as the rows because 50 of the events have no row, and marking
    // just the visible ones would leave those unread.
    EXPECT_EQ(unreadInStore(), 0);
    EXPECT_FALSE(env.mainContext().hasChanges());  // saved
    settle();
    shown = rows(view);
    ASSERT_EQ(shown.size(), 200);
    EXPECT_TRUE(std::none_of(shown.cbegin(), shown.cend(), [](const AlertRowContent& row) { return row.unread; }));
    // One change for the rows shown, so the list lays itself out once.
    EXPECT_EQ(reset.count(), 0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(logButton(view, "markAllReadButton")->isEnabled());
    EXPECT_TRUE(logButton(view, "clearLogButton")->isEnabled());
}

TEST_F(AlertsViewTest, ClickingARowMarksOnlyThatEventRead)
{
    const auto older = env.addAlert(AlertKind::disconnected);
    const auto newer = env.addAlert(AlertKind::fullyCharged);
    AlertsView view(env);
    view.resize(900, 700);
    view.show();
    const auto shown = rows(view);
    ASSERT_EQ(shown.size(), 2);
    ASSERT_EQ(shown[1].kind, AlertKind::disconnected);
    QListView* rowsList = list(view);
    // In Fatal mode the tester aborts the run as soon as the model breaks the item model rules,
    // for instance by signalling a change for an invalid index.
    QAbstractItemModelTester tester(rowsList->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    QSignalSpy changed(rowsList->model(), &QAbstractItemModel::dataChanged);
    QSignalSpy reset(rowsList->model(), &QAbstractItemModel::modelReset);
    const QModelIndex second = rowsList->model()->index(1, 0);
    // An item view takes its mouse input on the viewport, and visualRect() is in viewport
    // coordinates. The view was sized and shown first so that the row has a real rectangle to hit.
    QTest::mouseClick(rowsList->viewport(), Qt::LeftButton, {}, rowsList->visualRect(second).center());
    // Read before settle(): the record itself changes during the click, and just the list follows
    // later.
    EXPECT_TRUE(older->isRead());
    EXPECT_FALSE(newer->isRead());
    EXPECT_FALSE(env.mainContext().hasChanges());
    settle();
    const auto after = rows(view);
    ASSERT_EQ(after.size(), 2);
    EXPECT_TRUE(after[0].unread);
    EXPECT_FALSE(after[1].unread);
    // That one row changes in place; the list is not made again.
    EXPECT_EQ(reset.count(), 0);
    ASSERT_EQ(changed.count(), 1);
    // The two arguments are the first and last changed index. Both being row 1 shows that the
    // range covers that row and no other.
    EXPECT_EQ(changed.first().at(0).toModelIndex(), second);
    EXPECT_EQ(changed.first().at(1).toModelIndex(), second);
}

TEST_F(AlertsViewTest, ReturnOrSpaceOnTheCurrentRowMarksItRead)
{
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        SCOPED_TRACE(int(key));
        // The second round adds to the same store, where the first event is already read. The
        // newest event is on top, so row 0 is the one just added.
        const auto event = env.addAlert(AlertKind::highPower);
        AlertsView view(env);
        view.show();
        QListView* rowsList = list(view);
        // The current row is set without a click, so a mouse press cannot be what marks the event
        // read.
        rowsList->setFocus();
        rowsList->setCurrentIndex(rowsList->model()->index(0, 0));
        QTest::keyClick(rowsList, key);
        EXPECT_TRUE(event->isRead());
    }
}

TEST_F(AlertsViewTest, AChangeToTheLogThatCannotBeSavedSaysWhyUnderItsButtons)
{
    // Declared before the environment, so the folder is removed after the store inside it has
    // closed.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("Ohmcrest.store"));
    TestEnvironment fileEnv(StoreContainer::open(path));
    fileEnv.addAlert(AlertKind::highPower);
    // Comes after the event is stored. From here a change to an existing event is refused, which
    // is what marking it read needs.
    refuseWrites(path, "AlertEventRecord", "UPDATE");
    AlertsView view(fileEnv);
    view.show();
    // The label exists from the start and stays hidden until a save fails, so the same pointer
    // serves before and after the click.
    const QWidget* error = child(view, QStringLiteral("alertLogError"));
    ASSERT_NE(error, nullptr);
    EXPECT_TRUE(error->isHidden());

    logButton(view, "markAllReadButton")->click();

    EXPECT_FALSE(error->isHidden());
    const QString text = qobject_cast<const QLabel*>(error)->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("No se pudo guardar: ")));
    EXPECT_TRUE(text.contains(QStringLiteral("el almacén de datos rechazó el cambio"))) << text.toStdString();
}

TEST_F(AlertsViewTest, EveryRowIsAListItemReadByItsTitleMessageAndTime)
{
    env.addAlert(AlertKind::disconnected, true);
    env.addAlert(AlertKind::highPower);
    AlertsView view(env);
    view.resize(900, 700);
    view.show();
    const auto shown = rows(view);
    ASSERT_EQ(shown.size(), 2);

    QAccessibleInterface* log = QAccessible::queryAccessibleInterface(list(view));
    ASSERT_NE(log, nullptr);
    EXPECT_EQ(log->role(), QAccessible::List);
    ASSERT_EQ(log->childCount(), 2);
    // Newest first, so the event added last leads. The times come from the rows shown, which keeps
    // the test independent of the clock.
    const QStringList expected{
        QStringLiteral("Consumo elevado. Mensaje. ") + shown[0].time,
        QStringLiteral("Desconexión. Mensaje. ") + shown[1].time,
    };
    for (int i = 0; i < 2; ++i) {
        QAccessibleInterface* row = log->child(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->role(), QAccessible::ListItem);
        EXPECT_EQ(row->text(QAccessible::Name), expected[i]);
        // A row's rectangle needs a laid out view, hence the resize and show above.
        EXPECT_FALSE(row->rect().isEmpty());
    }
}

// The log selects nothing, yet its current row holds the focus: a screen
// reader hears the focus move and is offered no selection it cannot make.
TEST_F(AlertsViewTest, ARowTakesTheFocusWithoutASelectionAndIsInvisibleWhileTheLogIsHidden)
{
    env.addAlert(AlertKind::disconnected);
    env.addAlert(AlertKind::highPower);
    AlertsView view(env);
    view.resize(900, 700);
    view.show();
    // Keyboard focus exists just in an active window, so the test waits for activation before it
    // asks the list for focus.
    view.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&view));
    QListView* shown = list(view);
    shown->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return shown->hasFocus(); }, 2000));
    shown->setCurrentIndex(shown->model()->index(1, 0));

    QAccessibleInterface* log = QAccessible::queryAccessibleInterface(shown);
    ASSERT_EQ(log->childCount(), 2);
    for (int i = 0; i < 2; ++i) {
        const QAccessible::State state = log->child(i)->state();
        EXPECT_TRUE(state.focusable) << i;
        // Setting the current index to row 1 moves the focus there, so exactly one of the two rows
        // may report it.
        EXPECT_EQ(bool(state.focused), i == 1) << i;
        EXPECT_FALSE(state.selectable) << i;
        EXPECT_FALSE(state.invisible) << i;
    }

    // Taken while the log is shown and asked again after hide(): a screen reader may hold such an
    // object, which has to turn invisible without becoming invalid.
    QAccessibleInterface* row = log->child(0);
    view.hide();
    EXPECT_TRUE(row->state().invisible);
    EXPECT_FALSE(row->state().invalid);
}

TEST_F(AlertsViewTest, EventsStoredWhileShownAppearOnTop)
{
    env.addAlert(AlertKind::disconnected);
    AlertsView view(env);
    view.show();
    env.addAlert(AlertKind::highTemperature);
    // Nothing here forces a refresh; the view has to notice the new event by itself within two
    // seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return rows(view).size() == 2; }, 2000));
    EXPECT_EQ(rows(view).first().kind, AlertKind::highTemperature);
    EXPECT_EQ(countText(view), QStringLiteral("2 eventos"));
}

// The click returns while the dialog is still open, which lets the test look at it and at the
// untouched store. Confirming empties and saves the store at once; the dialog pointer and the list
// follow later through the event loop.
TEST_F(AlertsViewTest, EmptyingTheLogAsksFirst)
{
    env.addAlert(AlertKind::disconnected);
    env.addAlert(AlertKind::highPower, true);
    AlertsView view(env);
    view.show();
    logButton(view, "clearLogButton")->click();
    QMessageBox* dialog = view.clearConfirmation();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_NE(dialog->windowModality(), Qt::NonModal);  // opened with open(), not exec()
    EXPECT_EQ(dialog->text(), QStringLiteral("¿Vaciar el registro de alertas?"));
    EXPECT_EQ(env.mainContext().fetchCount<AlertEventRecord>(), 2);  // nothing yet

    dialog->findChild<QPushButton*>(QStringLiteral("confirmClearButton"))->click();
    EXPECT_EQ(env.mainContext().fetchCount<AlertEventRecord>(), 0);
    EXPECT_FALSE(env.mainContext().hasChanges());
    // The dialog may be gone once this wait ends, so the earlier pointer must not be used after
    // it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.clearConfirmation() == nullptr; }, 2000));
    settle();
    EXPECT_TRUE(rows(view).isEmpty());
    EXPECT_EQ(countText(view), QStringLiteral("0 eventos"));
    EXPECT_TRUE(showsEmptyState(view));
}

TEST_F(AlertsViewTest, CancellingTheConfirmationKeepsTheLog)
{
    env.addAlert(AlertKind::disconnected);
    AlertsView view(env);
    view.show();
    logButton(view, "clearLogButton")->click();
    QMessageBox* dialog = view.clearConfirmation();
    ASSERT_NE(dialog, nullptr);
    // Escape has to count as cancel, not as the confirming button.
    QTest::keyClick(dialog, Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.clearConfirmation() == nullptr; }, 2000));
    EXPECT_EQ(env.mainContext().fetchCount<AlertEventRecord>(), 1);
    // Gives the list time to follow, so that a log emptied by mistake would show up in the row
    // count.
    settle();
    EXPECT_EQ(rows(view).size(), 1);

    // And the cancel button does the same.
    logButton(view, "clearLogButton")->click();
    ASSERT_NE(view.clearConfirmation(), nullptr);
    view.clearConfirmation()->findChild<QPushButton*>(QStringLiteral("cancelClearButton"))->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return view.clearConfirmation() == nullptr; }, 2000));
    EXPECT_EQ(env.mainContext().fetchCount<AlertEventRecord>(), 1);
}

// Four of the eight kinds start switched on. Turning highPower off and staleDevice on leaves four,
// but a different four, so the set has to follow each switch separately.
TEST_F(AlertsViewTest, RuleSwitchesEditEnabledAlerts)
{
    AlertsView view(env);
    const QSet<AlertKind> defaults{AlertKind::fullyCharged, AlertKind::lowBattery, AlertKind::disconnected,
                                   AlertKind::highPower};
    ASSERT_EQ(env.appSettings.enabledAlerts(), defaults);
    // Goes through all kinds, so a new kind fails here until the screen gives it a switch named
    // after its stored form and read out by its title.
    for (AlertKind kind : allCases<AlertKind>()) {
        auto* toggle = child<ToggleSwitch>(view, QStringLiteral("ruleSwitch_") + storedForm(kind));
        ASSERT_NE(toggle, nullptr) << storedForm(kind).toStdString();
        EXPECT_EQ(toggle->isChecked(), defaults.contains(kind)) << storedForm(kind).toStdString();
        EXPECT_EQ(toggle->accessibleName(), title(kind));
    }

    QTest::mouseClick(child<ToggleSwitch>(view, QStringLiteral("ruleSwitch_highPower")), Qt::LeftButton);
    QTest::mouseClick(child<ToggleSwitch>(view, QStringLiteral("ruleSwitch_staleDevice")), Qt::LeftButton);
    const QSet<AlertKind> edited{AlertKind::fullyCharged, AlertKind::lowBattery, AlertKind::disconnected,
                                 AlertKind::staleDevice};
    EXPECT_EQ(env.appSettings.enabledAlerts(), edited);
    // Written through to the preferences at once.
    AppSettings reread(env.prefs);
    // A second AppSettings on the same preferences sees what was written there, not what the first
    // one holds in memory.
    EXPECT_EQ(reread.enabledAlerts(), edited);

    // A change made elsewhere moves the switch.
    env.appSettings.setAlert(AlertKind::chargingEnded, true);
    // No wait before this check: the switch has to move during the setter call.
    EXPECT_TRUE(child<ToggleSwitch>(view, QStringLiteral("ruleSwitch_chargingEnded"))->isChecked());
}

TEST_F(AlertsViewTest, ThresholdSteppersStayInTheirRanges)
{
    AlertsView view(env);
    for (AlertKind kind :
         {AlertKind::fullyCharged, AlertKind::chargingStarted, AlertKind::chargingEnded, AlertKind::disconnected})
        EXPECT_EQ(child(view, QStringLiteral("threshold_") + storedForm(kind)), nullptr);

    auto* low = child<ThresholdStepper>(view, QStringLiteral("threshold_lowBattery"));
    ASSERT_NE(low, nullptr);
    EXPECT_EQ(low->labelText(), QStringLiteral("< 20 %"));
    // Three clicks take 20 to 5; the other two land on a button that is already disabled and must
    // change nothing.
    for (int i = 0; i < 5; ++i)
        QTest::mouseClick(low->downButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(env.appSettings.lowBatteryThreshold(), 5);
    EXPECT_EQ(low->labelText(), QStringLiteral("< 5 %"));
    EXPECT_FALSE(low->downButton()->isEnabled());
    // Calls the stepper directly, past the disabled button, so the lower bound has to hold in the
    // step itself.
    low->step(false);
    EXPECT_DOUBLE_EQ(env.appSettings.lowBatteryThreshold(), 5);
    // Nine steps lead from 5 to 50, and three more push against the top.
    for (int i = 0; i < 12; ++i)
        low->step(true);
    EXPECT_DOUBLE_EQ(env.appSettings.lowBatteryThreshold(), 50);
    EXPECT_FALSE(low->upButton()->isEnabled());
    EXPECT_DOUBLE_EQ(AppSettings(env.prefs).lowBatteryThreshold(), 50);

    auto* stale = child<ThresholdStepper>(view, QStringLiteral("threshold_staleDevice"));
    EXPECT_EQ(stale->labelText(), QStringLiteral("> 24 h"));
    // 23 clicks take 24 to 1 and the other seven have no effect; on the way back 167 steps reach
    // 168 and 33 are spare.
    for (int i = 0; i < 30; ++i)
        QTest::mouseClick(stale->downButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(env.appSettings.staleHours(), 1);
    for (int i = 0; i < 200; ++i)
        stale->step(true);
    EXPECT_DOUBLE_EQ(env.appSettings.staleHours(), 168);

    auto* power = child<ThresholdStepper>(view, QStringLiteral("threshold_highPower"));
    QTest::mouseClick(power->upButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(env.appSettings.highPowerThreshold(), 95);
    EXPECT_EQ(power->labelText(), QStringLiteral("> 95 W"));
}

TEST_F(AlertsViewTest, TemperatureThresholdStaysInCelsius)
{
    // Set before the view is built, so a label that followed the chosen unit would already show
    // Fahrenheit here. The limit is kept, stepped and labelled in Celsius whatever the unit.
    env.appSettings.setTemperatureUnit(TemperatureUnit::fahrenheit);
    AlertsView view(env);
    auto* heat = child<ThresholdStepper>(view, QStringLiteral("threshold_highTemperature"));
    ASSERT_NE(heat, nullptr);
    EXPECT_EQ(heat->labelText(), QStringLiteral("> 40 °C"));
    QTest::mouseClick(heat->upButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(env.appSettings.highTemperatureThreshold(), 41);
    // A change made elsewhere shows at once.
    env.appSettings.setHighTemperatureThreshold(30);
    EXPECT_EQ(heat->labelText(), QStringLiteral("> 30 °C"));
    // 30 is the bottom of the range, so an outside change has to refresh the buttons along with
    // the label.
    EXPECT_FALSE(heat->downButton()->isEnabled());
}

// The switch starts on. It is clicked twice to cover both directions, and the preferences are read
// back after the first click.
TEST_F(AlertsViewTest, NotificationSwitchWritesTheSetting)
{
    AlertsView view(env);
    auto* toggle = child<ToggleSwitch>(view, QStringLiteral("notificationsSwitch"));
    ASSERT_NE(toggle, nullptr);
    EXPECT_TRUE(toggle->isChecked());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_FALSE(env.appSettings.notificationsEnabled());
    EXPECT_FALSE(AppSettings(env.prefs).notificationsEnabled());
    QTest::mouseClick(toggle, Qt::LeftButton);
    EXPECT_TRUE(env.appSettings.notificationsEnabled());
}

TEST_F(AlertsViewTest, PermissionLineFollowsTheService)
{
    AlertsView view(env);
    auto* status = child<QLabel>(view, QStringLiteral("permissionStatus"));
    ASSERT_NE(status, nullptr);
    // The fake desktop grants notifications; the screen asks on creation.
    ASSERT_TRUE(QTest::qWaitFor([&] { return status->text() == QStringLiteral("Permiso: Permitidas"); }, 2000));
    EXPECT_TRUE(child<QPushButton>(view, QStringLiteral("permissionButton"))->isHidden());
}

// A desktop that has refused notifications, and counts how often it is asked.
class RefusingCenter final : public NotificationCenter {
public:
    // The notification service takes ownership of the center, so a test cannot ask it directly.
    // The count therefore lives with the caller and has to outlive the center.
    explicit RefusingCenter(int& requests) : m_requests(requests) {}
    // Answers within the call itself, so the count is already raised when the refusal arrives.
    void requestAuthorization(PermissionAnswer done) override
    {
        ++m_requests;
        done(false, std::nullopt);
    }
    // Reading the status does not raise the count, which lets tests tell looking from asking.
    void authorizationStatus(StatusAnswer done) override { done(NotificationAuthorization::denied); }
    void add(const NotificationRequest&, AddAnswer) override {}

private:
    int& m_requests;
};

// The order of the data members matters: each is built from ones declared above it, such as prefs
// from dir, service from requests, and monitorService from the container, settings and service.
// Destruction runs the other way, so nothing loses what it refers to. The preferences and the
// autostart entry live in the temporary folder and the store in memory.
class RefusedEnvironment final : public ViewEnvironment {
public:
    RefusedEnvironment()
        : prefs(dir.filePath(QStringLiteral("prefs.plist"))),
          appSettings(prefs),
          container(StoreContainer::openInMemory()),
          service(std::make_unique<RefusingCenter>(requests)),
          loginService(std::make_unique<XdgAutostartEntry>(dir.filePath(QStringLiteral("config")),
                                                           QStringLiteral("/usr/bin/ohmcrest"))),
          monitorService(container->mainContext(), appSettings, service, MonitoringService::Providers{},
                         std::make_shared<ManualDeviceProvider>())
    {}

    // The interface is const but hands out mutable references, so members held by value need the
    // cast. It is valid as long as the environment object itself is not const, as in the tests
    // here. mainContext() needs none, because a const unique_ptr still gives a mutable object.
    AppSettings& settings() const override { return const_cast<AppSettings&>(appSettings); }
    MonitoringService& monitor() const override { return const_cast<MonitoringService&>(monitorService); }
    StoreContext& mainContext() const override { return container->mainContext(); }
    const std::optional<QString>& storeError() const override { return error; }
    NotificationService& notifications() const override { return const_cast<NotificationService&>(service); }
    LaunchAtLoginService& launchAtLogin() const override { return const_cast<LaunchAtLoginService&>(loginService); }

    int requests = 0;
    QTemporaryDir dir;
    PreferenceStore prefs;
    AppSettings appSettings;
    std::unique_ptr<StoreContainer> container;
    NotificationService service;
    LaunchAtLoginService loginService;
    MonitoringService monitorService;
    std::optional<QString> error;
};

TEST(AlertsViewPermissionTest, RefusedPermissionOffersTheDesktopSettings)
{
    RefusedEnvironment env;
    AlertsView view(env);
    int opened = 0;
    // Replaces the opener before the click, so the click raises a counter instead of opening the
    // desktop's settings.
    view.setSettingsOpener([&] { ++opened; });
    auto* status = view.findChild<QLabel*>(QStringLiteral("permissionStatus"));
    ASSERT_NE(status, nullptr);
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return status->text() == QStringLiteral("Permiso: Denegadas en Ajustes del Sistema"); }, 2000));
    auto* button = view.findChild<QPushButton*>(QStringLiteral("permissionButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_FALSE(button->isHidden());
    EXPECT_EQ(button->text(), QStringLiteral("Abrir Ajustes del Sistema"));
    EXPECT_EQ(button->accessibleName(), button->text());
    button->click();
    EXPECT_EQ(opened, 1);
    // With the permission already refused, neither building the screen nor pressing the button
    // asks again; the button leads to the settings instead.
    EXPECT_EQ(env.requests, 0);
}

TEST(AlertsViewPermissionTest, TurningNotificationsOnAsksAgainTurningOffDoesNot)
{
    RefusedEnvironment env;
    AlertsView view(env);
    auto* toggle = view.findChild<ToggleSwitch*>(QStringLiteral("notificationsSwitch"));
    ASSERT_NE(toggle, nullptr);
    toggle->click();  // off
    // Lets queued work run first, so a request that was merely delayed would be caught by the zero
    // check.
    QCoreApplication::processEvents();
    EXPECT_EQ(env.requests, 0);
    toggle->click();  // on, although the desktop refused before
    ASSERT_TRUE(QTest::qWaitFor([&] { return env.requests == 1; }, 2000));
    // The refusal does not undo the user's choice: the setting stays on.
    EXPECT_TRUE(env.appSettings.notificationsEnabled());
}

TEST_F(AlertsViewTest, ALogThatCannotBeReadCountsNothingAndOffersNoActionUntilItCanBe)
{
    FailingReads store;
    store.env.addAlert(AlertKind::highPower);
    // The event is stored before reads start to fail, so the store holds one event that the view
    // cannot see.
    store.faults.failReads(true);
    const QString reason = store.refusal();
    AlertsView view(store.env);
    view.show();

    EXPECT_EQ(countText(view), QString()) << "no count rather than 0 eventos";
    EXPECT_FALSE(logButton(view, "markAllReadButton")->isEnabled());
    EXPECT_FALSE(logButton(view, "clearLogButton")->isEnabled());
    // A failed read does not show that the log is empty, so the empty state must stay away and the
    // note gives the reason instead.
    EXPECT_FALSE(showsEmptyState(view));
    // Searched inside the log's card, so a note of the same name elsewhere on the screen cannot
    // satisfy the test.
    const auto* note = child<QLabel>(*child(view, QStringLiteral("alertLogCard")), QStringLiteral("readFailureNote"));
    ASSERT_NE(note, nullptr);
    EXPECT_EQ(note->text(), QStringLiteral("No se pudo leer: ") + reason);

    store.recover();
    // The view has to read again by itself after the recovery, as the test neither rebuilds nor
    // refreshes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return countText(view) == QStringLiteral("1 eventos"); }, 1000));
    EXPECT_TRUE(logButton(view, "markAllReadButton")->isEnabled());
    EXPECT_TRUE(logButton(view, "clearLogButton")->isEnabled());
    // Uses the pointer found before the recovery, so the note has to be hidden and kept, not
    // deleted.
    EXPECT_TRUE(note->isHidden());
    EXPECT_EQ(rows(view).size(), 1);
}

}  // namespace
