// Every screen over a store whose reads fail: each list or count that could
// not be read says so where it would stand ("No se pudo leer: …"), never
// shows its empty state, and comes back on its own once a read succeeds.

#include "DesignSystem/OC.h"
#include "Features/Alerts/AlertsView.h"
#include "Features/Chargers/ChargersView.h"
#include "Features/Common/ReadFailureNote.h"
#include "Features/Dashboard/DashboardView.h"
#include "Features/Devices/DevicesView.h"
#include "Features/History/HistoryView.h"
#include "Features/MenuBar/MenuBarView.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Support/FailingReads.h"
#include "Features/ViewTestSupport.h"
#include "Support/CaseName.h"

#include <QComboBox>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>

using namespace ViewTest;

namespace {

// Upper limit in milliseconds for each wait; a wait ends as soon as its condition holds, so only a
// failing case takes this long.
constexpr int waitMs = 5000;

// The first descendant of that object name and type, at any depth; null when there is none, which
// callers must check.
template <typename W = QWidget>
W* child(const QObject& parent, const char* name)
{
    return parent.findChild<W*>(QString::fromLatin1(name));
}

// The notes of failed reads `parent` shows.
QList<ReadFailureNote*> shownNotes(const QWidget& parent, const QWidget& view)
{
    // Visibility is judged up to `view`, not just `parent`, so a note inside a hidden page of the
    // screen doesn't count. `parent` itself is not searched, only what lies below it.
    QList<ReadFailureNote*> shown;
    for (ReadFailureNote* note : parent.findChildren<ReadFailureNote*>(QStringLiteral("readFailureNote")))
        if (note->isVisibleTo(&view))
            shown.append(note);
    return shown;
}

// Compares the whole text of each visible label anywhere in the view, so an empty state such as
// "0" matches only a label that reads exactly that.
bool showsLabel(const QWidget& view, const QString& text)
{
    for (const QLabel* label : view.findChildren<QLabel*>())
        if (label->isVisibleTo(&view) && label->text() == text)
            return true;
    return false;
}

// One list of one screen.
struct UnreadList {
    const char* name;
    std::function<std::unique_ptr<QWidget>(ViewEnvironment&)> open;
    // Where the list stands on the screen, with the reads failing.
    std::function<const QWidget*(const QWidget& view)> place;
    // What the screen shows for an empty list; empty when it shows nothing.
    QString emptyState;
    // Whether the list read from the store is shown.
    std::function<bool(const QWidget& view)> showsList;
};

// GoogleTest finds this by argument lookup and prints the case's name instead of the bytes of the
// struct.
void PrintTo(const UnreadList& list, std::ostream* out) { *out << list.name; }

// Returns a factory rather than a view, because the test must make the reads fail before the
// screen is constructed and reads for the first time.
template <typename View>
std::function<std::unique_ptr<QWidget>(ViewEnvironment&)> opens()
{
    return [](ViewEnvironment& env) { return std::make_unique<View>(env); };
}

// Looks the widget up anew at each call, so one that the screen creates later is still found. Only
// the pointer `name` is captured: pass a string literal, which outlives the test.
std::function<const QWidget*(const QWidget&)> named(const char* name)
{
    return [name](const QWidget& view) -> const QWidget* { return child(view, name); };
}

// For a count the note stands next to the value's label, not inside it, so the place to search is
// the label's parent. Null while the label doesn't exist.
std::function<const QWidget*(const QWidget&)> besideLabel(const char* name)
{
    return [name](const QWidget& view) -> const QWidget* {
        const QWidget* label = child(view, name);
        return label ? label->parentWidget() : nullptr;
    };
}

// Anywhere on the screen.
const QWidget* anywhere(const QWidget& view) { return &view; }

// The first widget of that name decides, which for repeated rows means that one visible row is
// enough.
std::function<bool(const QWidget&)> showsChild(const char* name)
{
    return [name](const QWidget& view) {
        const QWidget* found = child(view, name);
        return found && found->isVisibleTo(&view);
    };
}

// Visibility alone wouldn't do for a count, whose label may be there before its value has been
// read; the text must match as well.
std::function<bool(const QWidget&)> showsText(const char* name, const QString& text)
{
    return [name, text](const QWidget& view) {
        const auto* label = child<QLabel>(view, name);
        return label && label->isVisibleTo(&view) && label->text() == text;
    };
}

// The tray panel as it opens from the tray.
std::unique_ptr<QWidget> openPanel(ViewEnvironment& env)
{
    auto panel = std::make_unique<MenuBarView>(env);
    panel->popUp(QRect(100, 0, 24, 24));
    return panel;
}

// The desk station with the iPhone on C1, a watch entered by hand, an
// unread alert and a tick's samples, the iPhone reading live.
class StoreWithFailingReads : public FailingReads {
public:
    StoreWithFailingReads()
    {
        // The Settings cases rely on these numbers: one charger and two devices must appear as "1"
        // and "2". Adding a record here means changing those expectations.
        const auto charger = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
        const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
        env.addDevice(QStringLiteral("Reloj"), std::nullopt);
        charger->assignment(QStringLiteral("C1"))->setDeviceID(phone->id());
        env.mainContext().save();
        env.addAlert(AlertKind::highTemperature);
        // The reading has to be in place before the tick, which turns it into the stored samples
        // that the sample count case needs.
        env.devices->setReadings(
            {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), 18.4, 70)});
        env.tick();
    }
};

class UnreadListOnItsScreen : public ::testing::TestWithParam<UnreadList> {
protected:
    // Runs before the test body opens a view, so no check has to reckon with a widget halfway
    // through an animation.
    UnreadListOnItsScreen() { OC::Motion::setAnimationsEnabled(false); }

    // Declared before `store` so that the locale is set while the store is filled and until it is
    // destroyed; the expected texts are Spanish.
    LocaleScope spanish;
    StoreWithFailingReads store;
};

// Opens the screen with all reads failing, checks the note and the absence of both the empty state
// and the list, then lets reads succeed and waits for the list without touching the screen.
TEST_P(UnreadListOnItsScreen, SaysWhyInPlaceOfTheListUntilAReadSucceeds)
{
    const UnreadList& list = GetParam();
    // Must come before `open`: a screen that had read its list once would have something to show,
    // and the case is about one that never had.
    store.faults.failReads(true);
    const QString reason = store.refusal();
    const auto view = list.open(store.env);
    view->show();

    const QWidget* place = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            // Found again on every pass, since the screen may build or replace this part while the
            // wait runs the event loop.
            place = list.place(*view);
            return place && !shownNotes(*place, *view).isEmpty();
        },
        waitMs));
    const ReadFailureNote* note = shownNotes(*place, *view).first();
    EXPECT_EQ(note->text(), QStringLiteral("No se pudo leer: ") + reason);
    // Without this check an empty reason would let a note pass that consists of the prefix alone.
    EXPECT_FALSE(reason.isEmpty());
    EXPECT_EQ(note->accessibleName(), note->text());
    // Some places show nothing when empty, and those cases leave the text empty to skip this
    // check.
    if (!list.emptyState.isEmpty()) {
        EXPECT_FALSE(showsLabel(*view, list.emptyState)) << list.emptyState.toStdString();
    }
    EXPECT_FALSE(list.showsList(*view));

    store.recover();
    ASSERT_TRUE(QTest::qWaitFor([&] { return list.showsList(*view); }, waitMs));
    // Searches the whole view instead of `place`, which the screen may have replaced while
    // recovering; a note left anywhere else fails the case too.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownNotes(*view, *view).isEmpty(); }, waitMs));
}

// Each list gets its own test with a fresh store, even where several stand on one screen, so a
// failure names the list that caused it.
INSTANTIATE_TEST_SUITE_P(
    Screens, UnreadListOnItsScreen,
    ::testing::Values(UnreadList{"Chargers screen, its chargers", opens<ChargersView>(), named("chargersContent"),
                                 QStringLiteral("Sin cargadores registrados"), showsChild("chargerDetail")},
                      UnreadList{"Dashboard, its devices", opens<DashboardView>(), named("connectedDevices"),
                                 QStringLiteral("Sin datos de dispositivos"), showsChild("deviceGrid")},
                      UnreadList{"Dashboard, its charger card", opens<DashboardView>(), named("chargerReadFailureCard"),
                                 QStringLiteral("Sin cargadores"), showsChild("chargerHeroCard")},
                      UnreadList{"Dashboard, its unread alerts", opens<DashboardView>(), named("activeAlertsCard"),
                                 QStringLiteral("No hay alertas pendientes."), showsChild("dashboardAlertRow")},
                      UnreadList{"Tray panel, its devices", openPanel, named("panelDevices"),
                                 QStringLiteral("Sin dispositivos registrados"), showsChild("panelDeviceRow")},
                      UnreadList{"Tray panel, its charger", openPanel, named("panelChargerBlock"), QString(),
                                 showsChild("panelChargerHeader")},
                      UnreadList{"Tray panel, its unread alerts", openPanel, named("panelUnreadBlock"), QString(),
                                 showsChild("panelUnreadButton")},
                      UnreadList{"Alerts screen, its log", opens<AlertsView>(), named("alertLogCard"),
                                 QStringLiteral("Sin alertas"), showsChild("alertRows")},
                      UnreadList{"Devices screen, its registered devices", opens<DevicesView>(),
                                 named("deviceListColumn"), QStringLiteral("Sin dispositivos"),
                                 showsChild("deviceList")},
                      UnreadList{"History, its device picker", opens<HistoryView>(), anywhere, QString(),
                                 [](const QWidget& view) {
                                     const auto* picker = child<QComboBox>(view, "devicePicker");
                                     // `findText` gives -1 for a missing entry and 0 for the
                                     // first. Requiring more than 0 means the iPhone must follow
                                     // another entry: at index 1 it passes, alone at index 0 it
                                     // doesn't.
                                     return picker && picker->isEnabled()
                                            && picker->findText(QStringLiteral("iPhone")) > 0;
                                 }},
                      UnreadList{"Settings, its device count", opens<SettingsView>(), besideLabel("deviceCountValue"),
                                 QStringLiteral("0"), showsText("deviceCountValue", QStringLiteral("2"))},
                      UnreadList{"Settings, its charger count", opens<SettingsView>(), besideLabel("chargerCountValue"),
                                 QStringLiteral("0"), showsText("chargerCountValue", QStringLiteral("1"))},
                      UnreadList{"Settings, its stored samples", opens<SettingsView>(), besideLabel("sampleCountValue"),
                                 QStringLiteral("0"),
                                 [](const QWidget& view) {
                                     const auto* count = child<QLabel>(view, "sampleCountValue");
                                     // Any positive number will do, as the case doesn't fix how
                                     // many samples a tick stores. Text that isn't a number
                                     // converts to 0 and fails.
                                     return count && count->isVisibleTo(&view) && count->text().toInt() > 0;
                                 }}),
    CaseName());

// One table that cannot be read while the others can, as one damaged table
// would be: a screen that reads it beside readable ones reads it again at
// the monitoring rounds and on its own news, never on its own account.
struct ScreenOverOneUnreadableTable {
    const char* name;
    std::function<std::unique_ptr<QWidget>(ViewEnvironment&)> open;
};

void PrintTo(const ScreenOverOneUnreadableTable& screen, std::ostream* out) { *out << screen.name; }

class OneUnreadableTable : public ::testing::TestWithParam<ScreenOverOneUnreadableTable> {
protected:
    OneUnreadableTable() { OC::Motion::setAnimationsEnabled(false); }

    // Lets the event loop run as an idle application's would.
    static void idle()
    {
        // At least 200 passes of about a millisecond each. A screen that answered a refused read
        // by queuing another would get many turns here, and the count of refused reads would show
        // it.
        for (int pass = 0; pass < 200; ++pass) {
            QCoreApplication::processEvents();
            QTest::qWait(1);
        }
    }

    LocaleScope spanish;
    StoreWithFailingReads store;
};

// Measures by the count of refused reads: it must stand still while idle and grow by the same
// amount at each monitoring round.
TEST_P(OneUnreadableTable, ReadsItAgainOncePerMonitoringRoundAndNeverInBetween)
{
    store.faults.refuseReadsOf("DeviceRecord");
    const auto view = GetParam().open(store.env);
    view->show();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !shownNotes(*view, *view).isEmpty(); }, waitMs));
    // The first note can appear while other reads are still on their way, so the count is taken
    // only after these have run out.
    idle();

    const qint64 settled = store.faults.refusedReads();
    idle();
    EXPECT_EQ(store.faults.refusedReads(), settled) << "read again with nothing new";

    ASSERT_TRUE(store.env.tick());
    idle();
    // The amount isn't fixed, because a screen may read the table more than once in a round. With
    // 4 refused at rest and 7 after the first round, `firstRound` is 3 and the second round must
    // end at exactly 10.
    const qint64 firstRound = store.faults.refusedReads() - settled;
    EXPECT_GT(firstRound, 0) << "a monitoring round tries the table again";
    // A second idle stretch after the round catches a retry that the round itself set going.
    idle();
    EXPECT_EQ(store.faults.refusedReads(), settled + firstRound);
    ASSERT_TRUE(store.env.tick());
    idle();
    EXPECT_EQ(store.faults.refusedReads(), settled + 2 * firstRound) << "each round reads as often as the first";

    store.faults.refuseReadsOf({});
    // Nothing is clicked or reopened: one round after the table is readable must be enough to
    // clear every note.
    ASSERT_TRUE(store.env.tick());
    ASSERT_TRUE(QTest::qWaitFor([&] { return shownNotes(*view, *view).isEmpty(); }, waitMs));
}

// Each screen listed must read `DeviceRecord` and show a note when that fails, or the first wait
// of the test runs out.
INSTANTIATE_TEST_SUITE_P(Screens, OneUnreadableTable,
                         ::testing::Values(ScreenOverOneUnreadableTable{"Dashboard", opens<DashboardView>()},
                                           ScreenOverOneUnreadableTable{"Chargers screen", opens<ChargersView>()},
                                           ScreenOverOneUnreadableTable{"Tray panel", openPanel}),
                         CaseName());

}  // namespace
