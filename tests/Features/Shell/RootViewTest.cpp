/*
 * Drives a whole RootView and checks how its sidebar, screen and store error banner answer to
 * clicks, outside selection, record changes and storage failures. The environment's selection is
 * the shared state: a row click ends there, and a selection set elsewhere moves both the rows and
 * the screen. Some banner tests preset an error before the view is built. Others open a store in a
 * temporary folder, then make its writes fail or damage its file while the view is showing. The
 * order in which competing messages win is checked directly on the banner's message function.
 */
#include "Features/Shell/RootView.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/OC.h"
#include "Features/About/AboutView.h"
#include "Features/Alerts/AlertsView.h"
#include "Features/Chargers/ChargersView.h"
#include "Features/Dashboard/DashboardView.h"
#include "Features/Devices/DevicesView.h"
#include "Features/History/HistoryView.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Shell/ChargerCardButton.h"
#include "Features/Shell/SidebarRow.h"
#include "Features/Shell/SidebarView.h"
#include "Features/Shell/StoreErrorBanner.h"
#include "Features/Statistics/StatisticsView.h"
#include "Features/ViewTestSupport.h"
#include "Support/FaultyStoreFiles.h"
#include "Support/SavedSamples.h"
#include "Support/StoreDamage.h"

#include <QAccessible>
#include <QLabel>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <map>

using namespace ViewTest;

namespace {

class RootViewTest : public ::testing::Test {
protected:
    // Turned off before a test builds its view, because the tests read geometry, colours and
    // visibility straight after a change.
    RootViewTest() { OC::Motion::setAnimationsEnabled(false); }

    // The caller's local owns the view, so it is destroyed before the fixture's env that it was
    // built on. Banner checks count on the 1240 by 800 size.
    std::unique_ptr<RootView> makeRoot()
    {
        auto root = std::make_unique<RootView>(env);
        root->resize(1240, 800);
        root->show();
        return root;
    }

    // Looks at labels at any depth, hidden ones included, and needs the whole text to match, not a
    // part of it.
    static bool showsText(const QWidget& widget, const QString& text)
    {
        const auto labels = widget.findChildren<QLabel*>();
        return std::any_of(labels.cbegin(), labels.cend(), [&](const QLabel* label) { return label->text() == text; });
    }

    TestEnvironment env;
};

// A plain function for each type, so its address can stand in the table of sections below. A null
// widget gives false.
template <typename View>
bool isA(QWidget* widget)
{
    return qobject_cast<View*>(widget) != nullptr;
}

TEST_F(RootViewTest, EverySectionGetsANewScreenAndTheOldOneIsDiscarded)
{
    const auto root = makeRoot();
    EXPECT_TRUE(isA<DashboardView>(root->screen()));
    // The dashboard comes last because it is the starting screen. Listed first, its click would
    // hit the selected row, which keeps the screen, and the check for a new one would fail.
    const std::pair<SidebarItem, bool (*)(QWidget*)> sections[] = {
        {SidebarItem::devices, &isA<DevicesView>}, {SidebarItem::chargers, &isA<ChargersView>},
        {SidebarItem::history, &isA<HistoryView>}, {SidebarItem::statistics, &isA<StatisticsView>},
        {SidebarItem::alerts, &isA<AlertsView>},   {SidebarItem::settings, &isA<SettingsView>},
        {SidebarItem::about, &isA<AboutView>},     {SidebarItem::dashboard, &isA<DashboardView>},
    };
    for (const auto& [item, matches] : sections) {
        // The old screen may outlive the click for a while, so it is tracked by a QPointer and its
        // deletion is awaited at the end of the pass. If it is already gone the pointer is null,
        // which still differs from the new screen asserted to exist.
        QPointer<QWidget> old = root->screen();
        root->sidebar().row(item)->click();
        EXPECT_EQ(env.selection(), item);
        ASSERT_NE(root->screen(), nullptr);
        EXPECT_NE(root->screen(), old.data());
        EXPECT_TRUE(matches(root->screen())) << storedForm(item).toStdString();
        EXPECT_TRUE(showsText(*root->screen(), title(item))) << storedForm(item).toStdString();
        // Exactly one screen lives in the detail area.
        ASSERT_TRUE(QTest::qWaitFor([&] { return old.isNull(); }, 2000)) << storedForm(item).toStdString();
    }
}

TEST_F(RootViewTest, ClickingTheSelectedRowKeepsTheScreen)
{
    const auto root = makeRoot();
    QPointer<QWidget> screen = root->screen();
    // Counts notifications from the environment itself, so even a redundant one for the same
    // section would be seen.
    QSignalSpy changed(&env, &ViewEnvironment::selectionChanged);
    root->sidebar().row(SidebarItem::dashboard)->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(root->screen(), screen.data());
    EXPECT_FALSE(screen.isNull());
}

TEST_F(RootViewTest, SelectionFromElsewhereMovesTheSidebarAndTheScreen)
{
    const auto root = makeRoot();
    env.setSelection(SidebarItem::statistics);
    EXPECT_TRUE(isA<StatisticsView>(root->screen()));
    // Goes through every row, so a row left selected from before fails as surely as the new one
    // not being selected.
    for (SidebarItem item : allCases<SidebarItem>()) {
        SidebarRow* row = root->sidebar().row(item);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->isSelected(), item == SidebarItem::statistics) << storedForm(item).toStdString();
    }
}

TEST_F(RootViewTest, RowsReachAssistiveTechnologiesAsPageTabsByTheirTitles)
{
    const auto root = makeRoot();
    for (SidebarItem item : allCases<SidebarItem>()) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(root->sidebar().row(item));
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->role(), QAccessible::PageTab);
        EXPECT_EQ(accessible->text(QAccessible::Name), title(item));
        const QAccessible::State state = accessible->state();
        EXPECT_TRUE(state.selectable);
        // No test step has set a selection, so the dashboard is the one selected at the start.
        EXPECT_EQ(bool(state.selected), item == SidebarItem::dashboard);
        // A row is a tab and not a toggle, so its state has to come through selected alone.
        EXPECT_FALSE(state.checkable);
        EXPECT_FALSE(state.checked);
    }
}

TEST_F(RootViewTest, PressingARowThroughItsInterfaceShowsItsSection)
{
    const auto root = makeRoot();
    QAccessibleInterface* devices = QAccessible::queryAccessibleInterface(root->sidebar().row(SidebarItem::devices));
    ASSERT_NE(devices, nullptr);
    ASSERT_NE(devices->actionInterface(), nullptr);
    EXPECT_TRUE(devices->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    // Qt's button interface offers the toggle action for checkable buttons, so its absence agrees
    // with the row not being checkable.
    EXPECT_FALSE(devices->actionInterface()->actionNames().contains(QAccessibleActionInterface::toggleAction()));

    devices->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(env.selection(), SidebarItem::devices);
    EXPECT_TRUE(isA<DevicesView>(root->screen()));
    // The interface was fetched before the press and is used again here, so it has to report the
    // row's present state and not the one at the time of the query.
    EXPECT_TRUE(devices->state().selected);
    EXPECT_FALSE(QAccessible::queryAccessibleInterface(root->sidebar().row(SidebarItem::dashboard))->state().selected);
}

TEST_F(RootViewTest, AlertsBadgeCountsUnreadEvents)
{
    const auto root = makeRoot();
    QLabel* badge = root->sidebar().row(SidebarItem::alerts)->badge();
    ASSERT_NE(badge, nullptr);
    EXPECT_TRUE(badge->isHidden());
    for (SidebarItem item : allCases<SidebarItem>()) {
        if (item != SidebarItem::alerts) {
            // Only the alerts row has a badge at all. The others return null, so code that walks
            // the rows must check before using it.
            EXPECT_EQ(root->sidebar().row(item)->badge(), nullptr);
        }
    }

    const auto first = env.addAlert(AlertKind::lowBattery);
    // The alert added with true is left out of the count: two alerts are stored and the badge says
    // 1.
    env.addAlert(AlertKind::highPower, true);
    EXPECT_FALSE(badge->isHidden());
    EXPECT_EQ(badge->text(), QStringLiteral("1"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(badge)->text(QAccessible::Name), QStringLiteral("1"));

    // These go straight into the context. With the one counted alert they make 1 + 1499 = 1500,
    // which has to appear in full, with no cap and no thousands separator.
    for (int i = 0; i < 1499; ++i)
        env.mainContext().insert(std::make_shared<AlertEventRecord>(AlertTrigger{
            AlertKind::staleDevice, QStringLiteral("k"), QStringLiteral("n"), QStringLiteral("m"), env.clock.now()}));
    EXPECT_EQ(badge->text(), QStringLiteral("1500"));

    // At zero the badge is hidden and does not show a 0.
    env.mainContext().deleteAll<AlertEventRecord>();
    EXPECT_TRUE(badge->isHidden());
}

TEST_F(RootViewTest, ChargerCardFollowsChargersAndTheSelectedOne)
{
    const auto root = makeRoot();
    ChargerCardButton* card = root->sidebar().chargerCard();
    EXPECT_TRUE(card->isHidden());

    env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto apple = env.addCharger(QStringLiteral("Pared"), ChargerProfile::appleUSBC(140, 1).id);
    ASSERT_FALSE(card->isHidden());
    // Nothing is selected in the settings yet, so the card shows the charger added first although
    // a second one exists.
    EXPECT_EQ(card->text(), QStringLiteral("Escritorio"));
    EXPECT_EQ(card->accessibleName(), QStringLiteral("Escritorio"));
    EXPECT_EQ(card->accessibleDescription(), QStringLiteral("200 W · 6 puertos"));
    EXPECT_FALSE(card->card().hasDevice);
    const StatusDot* dot = card->findChild<StatusDot*>();
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->color(), OC::Palette::gray);

    // The setting holds the charger's id as text, in the form uuidText gives. The card follows the
    // change at once, with no events processed in between.
    env.settings().setSelectedChargerID(DeviceKey::uuidText(apple->id()));
    EXPECT_EQ(card->text(), QStringLiteral("Pared"));
    EXPECT_EQ(card->accessibleDescription(), QStringLiteral("140 W · 1 puertos"));

    const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    // This changes a port's record, not the charger or the settings, and the card has to follow
    // that as well. Registering the phone is not enough to light the dot; a port of the shown
    // charger must carry its id.
    apple->ports().first()->setDeviceID(phone->id());
    EXPECT_TRUE(card->card().hasDevice);
    EXPECT_EQ(dot->color(), OC::Palette::green);

    // The device goes, its port stays assigned to it and counts as free.
    env.mainContext().deleteRecord(phone);
    EXPECT_FALSE(card->card().hasDevice);
    EXPECT_EQ(dot->color(), OC::Palette::gray);

    // An unresolvable profile of the selected charger hides the card.
    apple->setProfileID(QStringLiteral("acme.9000"));
    EXPECT_TRUE(card->isHidden());
}

TEST_F(RootViewTest, ChargerCardLeadsToTheChargersSection)
{
    // The card is hidden while there are no chargers, so one is added before the view is built.
    env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto root = makeRoot();
    root->sidebar().chargerCard()->click();
    EXPECT_EQ(env.selection(), SidebarItem::chargers);
    EXPECT_TRUE(isA<ChargersView>(root->screen()));
}

TEST_F(RootViewTest, NoBannerWhileTheStoreIsOpen)
{
    const auto root = makeRoot();
    // With no error there is no banner object, not just a hidden one, so callers of banner() must
    // expect null.
    EXPECT_EQ(root->banner(), nullptr);
    EXPECT_EQ(root->findChild<StoreErrorBanner*>(), nullptr);
}

TEST_F(RootViewTest, StoreErrorBannerSitsAtTheBottomCentreOverEveryScreen)
{
    // Set before the view is built, so the banner is expected from the start.
    env.error = QStringLiteral("No se pudo abrir la base de datos local; los datos de esta sesión no se guardarán. "
                               "disco lleno");
    const auto root = makeRoot();
    StoreErrorBanner* banner = root->banner();
    ASSERT_NE(banner, nullptr);
    EXPECT_TRUE(banner->isVisible());
    EXPECT_EQ(banner->text(), *env.error);
    EXPECT_TRUE(showsText(*banner, *env.error));
    const QRect area = banner->geometry();
    // The tolerance of 1 covers the rounding of a centre to whole pixels.
    EXPECT_NEAR(area.center().x(), root->width() / 2, 1);
    // QRect::bottom() is top + height - 1, so the last row of an 800 pixel view is 799. The
    // banner's lower edge has to lie between 760 and 799.
    EXPECT_LE(area.bottom(), root->height() - 1);
    EXPECT_GE(area.bottom(), root->height() - 40);

    // It stays above the new screen after a switch, and has no way to close it.
    root->sidebar().row(SidebarItem::history)->click();
    // Qt stacks sibling widgets in the order of the children list, the last one on top. A new
    // screen joins at the end, so the banner has to be raised over it after each switch.
    EXPECT_EQ(root->children().last(), banner);
    EXPECT_TRUE(banner->findChildren<QAbstractButton*>().isEmpty());

    // No events are processed before the checks, so the banner must be moved during the resize
    // itself. The new centre is 1000 / 2 = 500.
    root->resize(1000, 700);
    EXPECT_NEAR(banner->geometry().center().x(), 500, 1);
    EXPECT_GE(banner->geometry().bottom(), 700 - 40);
}

TEST_F(RootViewTest, TheBannerSaysWhileTheHistoryCannotBeSavedAndGoesWhenItIs)
{
    // The order of these locals matters: the view goes first, then the environment with its open
    // store, then the fault hook, and the folder last.
    QTemporaryDir folder;
    FaultyStoreFiles faults(folder.path());
    TestEnvironment fileEnv(StoreContainer::open(folder.filePath(QStringLiteral("Ohmcrest.store"))));
    fileEnv.devices->setReadings({MonitoringTest::reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"),
                                                          QStringLiteral("iPhone"), 5.0)});
    RootView root(fileEnv);
    root.resize(1240, 800);
    root.show();
    ASSERT_TRUE(fileEnv.tick());
    // A round that saves normally leaves the banner absent, so the next one can only come from the
    // failed write.
    EXPECT_EQ(root.banner(), nullptr);

    faults.failWrites(true, SQLITE_FULL);
    // The round still reports success while its writes fail, so the banner is where the failure
    // shows.
    ASSERT_TRUE(fileEnv.tick());
    // The banner comes and goes with the state of saving, so it is asked for anew each time and no
    // pointer is kept across rounds.
    ASSERT_NE(root.banner(), nullptr);
    EXPECT_TRUE(root.banner()->isVisible());
    EXPECT_EQ(root.banner()->text(), QStringLiteral("No se está guardando el historial: el disco está lleno"));
    EXPECT_TRUE(showsText(*root.banner(), root.banner()->text()));

    // One round that saves again is enough to remove the banner. Damage, tested below, behaves
    // differently and stays.
    faults.failWrites(false);
    ASSERT_TRUE(fileEnv.tick());
    EXPECT_EQ(root.banner(), nullptr);
}

// Damage met after start, by whatever reads or saves, reaches the window
// and stays: the store does not mend itself.
enum class DamageFinder { monitoringRound, historyScreen };

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// enum. It words the parameter in failure messages.
void PrintTo(DamageFinder finder, std::ostream* out)
{
    *out << (finder == DamageFinder::monitoringRound ? "a monitoring round" : "the history screen's read");
}

class RootViewDamageTest : public ::testing::TestWithParam<DamageFinder> {
protected:
    RootViewDamageTest() { OC::Motion::setAnimationsEnabled(false); }

    // What the banner's note says, found by name as a person's tools would.
    static QString bannerText(const QWidget& root)
    {
        // Returns an empty string when the banner is missing, not visible or without its text
        // label, so an empty result means that nothing can be read on screen.
        const auto* banner = root.findChild<QWidget*>(QStringLiteral("storeErrorBanner"));
        if (!banner || !banner->isVisible())
            return {};
        const auto* text = banner->findChild<QLabel*>(QStringLiteral("text"));
        return text ? text->text() : QString();
    }
};

TEST_P(RootViewDamageTest, DamageFoundAfterStartShowsTheBanner)
{
    QTemporaryDir folder;
    const QString storePath = folder.filePath(QStringLiteral("Ohmcrest.store"));
    TestEnvironment fileEnv(StoreContainer::open(storePath));
    fileEnv.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    QList<PowerSample> samples;
    // The samples run backwards from now, 30 s apart. The oldest is 299 * 30 = 8970 s old, just
    // under two and a half hours, so history is on file before the damage is done.
    for (int i = 0; i < 300; ++i) {
        PowerSample sample;
        sample.timestamp = addSeconds(Clock::system().now(), -30.0 * i);
        sample.deviceKey = QStringLiteral("usb.1");
        sample.deviceName = QStringLiteral("iPhone");
        sample.inputPower = 5.0;
        sample.inputPowerSource = DataSource::measured;
        samples.append(sample);
    }
    saveSamples(fileEnv.mainContext(), samples);
    fileEnv.devices->setReadings({MonitoringTest::reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"),
                                                          QStringLiteral("iPhone"), 5.0)});
    RootView root(fileEnv);
    root.resize(1240, 800);
    root.show();
    // A first round on the intact store shows no banner, so the one awaited later is due to the
    // damage.
    ASSERT_TRUE(fileEnv.tick());
    EXPECT_EQ(bannerText(root), QString());

    // The file is damaged while the store is open, so the damage is met by a later read or save
    // and not by opening it.
    ASSERT_TRUE(damagePagesAfterTheFirst(storePath));
    // Only one finder acts in each run. The round's result is not asserted here, unlike the
    // earlier one, because the test is about the banner alone.
    if (GetParam() == DamageFinder::monitoringRound)
        fileEnv.tick();
    else
        fileEnv.setSelection(SidebarItem::history);

    const QString expected = QStringLiteral(
        "Se encontraron daños en la base de datos local; puede que los datos no se guarden: el almacén de datos está "
        "dañado");
    // The banner need not appear within the call that met the damage, so the test waits up to 10 s
    // and prints the last text if it never comes.
    ASSERT_TRUE(QTest::qWaitFor([&] { return bannerText(root) == expected; }, 10'000))
        << bannerText(root).toStdString();
    // Replaces the current screen. The message must not go away with the screen whose read found
    // the damage.
    fileEnv.setSelection(SidebarItem::about);
    QCoreApplication::processEvents();
    EXPECT_EQ(bannerText(root), expected);
}

INSTANTIATE_TEST_SUITE_P(Finders, RootViewDamageTest,
                         ::testing::Values(DamageFinder::monitoringRound, DamageFinder::historyScreen),
                         [](const auto& info) {
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the wording of PrintTo with its spaces cannot be used.
                             return std::string(info.param == DamageFinder::monitoringRound ? "AMonitoringRound"
                                                                                            : "TheHistoryScreensRead");
                         });

// The arguments are the failure to open, the damage and the failure to save history, in falling
// priority. The first one present decides the message and the rest are dropped, not joined on.
TEST(StoreErrorBannerText, TheStoresOwnFailureComesFirstThenItsDamageThenTheHistorys)
{
    const QString opened = QStringLiteral("No se pudo abrir la base de datos local; los datos de esta sesión no se "
                                          "guardarán. permiso denegado");
    const QString damage = QStringLiteral("el almacén de datos está dañado");
    const QString full = QStringLiteral("el disco está lleno");
    const QString damaged = QStringLiteral(
        "Se encontraron daños en la base de datos local; puede que los datos no se guarden: el almacén de datos está "
        "dañado");
    // The opening failure is already a full sentence and passes unchanged. The other two are bare
    // reasons that get an introduction put before them.
    EXPECT_EQ(StoreErrorBanner::message(opened, damage, full), opened);
    EXPECT_EQ(StoreErrorBanner::message(std::nullopt, damage, full), damaged);
    EXPECT_EQ(StoreErrorBanner::message(std::nullopt, damage, std::nullopt), damaged);
    EXPECT_EQ(StoreErrorBanner::message(std::nullopt, std::nullopt, full),
              QStringLiteral("No se está guardando el historial: el disco está lleno"));
    // Nothing to report gives no value, not an empty text.
    EXPECT_EQ(StoreErrorBanner::message(std::nullopt, std::nullopt, std::nullopt), std::nullopt);
}

}  // namespace

// The banner is as tall as its text needs at the width it has: no empty lines
// under the text and none cut off, also when the window narrows and widens.
TEST_F(RootViewTest, StoreErrorBannerHugsItsTextAtEveryWidth)
{
    env.error = QStringLiteral("No se pudo abrir la base de datos local; los datos de esta sesión no se guardarán. "
                               "disco lleno");
    const auto root = makeRoot();
    StoreErrorBanner* banner = root->banner();
    ASSERT_NE(banner, nullptr);
    auto* text = banner->findChild<QLabel*>(QStringLiteral("text"));
    ASSERT_NE(text, nullptr);
    // Measures the text with the label's own font, so the expected height does not depend on the
    // banner's layout.
    const QFontMetrics metrics(text->font());
    std::map<int, int> heights;
    // 1240 comes twice, with a narrow width between, to show that the banner shrinks again after
    // it has grown.
    for (const int width : {1240, 420, 1240, 300, 980}) {
        root->resize(width, 700);
        QCoreApplication::processEvents();
        // The rectangle is far taller than the text, so only the label's width decides where lines
        // break.
        const int needed =
            metrics.boundingRect(QRect(0, 0, text->width(), 10'000), Qt::TextWordWrap, *env.error).height();
        EXPECT_EQ(text->height(), needed) << width;
        // The banner adds 12 pixels above the text and 12 below, 24 in all.
        EXPECT_EQ(banner->height(), needed + 2 * 12) << width;
        // Only the second visit to 1240 gets here. Its height must equal the one recorded on the
        // first.
        if (heights.count(width)) {
            EXPECT_EQ(banner->height(), heights[width]) << "back at " << width;
        }
        heights[width] = banner->height();
    }
    // One line where there is room, more as the window narrows.
    EXPECT_EQ(heights[1240], metrics.boundingRect(*env.error).height() + 2 * 12);
    EXPECT_GT(heights[420], heights[1240]);
    EXPECT_GT(heights[300], heights[420]);
}
