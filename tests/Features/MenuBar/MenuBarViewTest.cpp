/*
 * Drives the menu bar panel and the tray icon through a test environment and checks the texts,
 * visibility and signals a user would meet. Data goes in as stored records, alerts and readings. A
 * tick takes readings in, and widgets are then found by object name. Some tests fill the
 * environment before the panel is built, and others change it afterwards to check that an open
 * panel or tray icon follows.
 */
#include "Features/MenuBar/MenuBarView.h"
#include "DesignSystem/Components/StatusDot.h"
#include "DesignSystem/OC.h"
#include "Features/MenuBar/MenuBarExtra.h"
#include "Features/ViewTestSupport.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>

#include <gtest/gtest.h>

using namespace ViewTest;

namespace {

class MenuBarViewTest : public ::testing::Test {
protected:
    MenuBarViewTest() { OC::Motion::setAnimationsEnabled(false); }

    // Gives null when no such child exists. Tests use that both as a guard and as an expected
    // result, since some widgets are present only in certain states.
    template <typename W = QWidget>
    W* child(const QWidget& parent, const char* name)
    {
        return parent.findChild<W*>(QString::fromLatin1(name));
    }

    // Texts come in the order findChildren returns them, so an expected list also fixes the order
    // of the rows.
    static QStringList texts(const QWidget& parent, const char* name)
    {
        QStringList result;
        for (const QLabel* label : parent.findChildren<QLabel*>(QString::fromLatin1(name)))
            result.append(label->text());
        return result;
    }

    LocaleScope spanish;
    TestEnvironment env;
};

TEST_F(MenuBarViewTest, EmptyStoreShowsOnlyTheFixedBlocks)
{
    MenuBarView panel(env);
    panel.popUp(QRect(100, 0, 24, 24));
    EXPECT_EQ(panel.width(), 320);
    // No tick has run yet, so there is no update time to show.
    EXPECT_EQ(child<QLabel>(panel, "panelLastUpdate")->text(), QStringLiteral("Nunca"));
    EXPECT_EQ(child<QLabel>(panel, "panelProductName")->text(), QStringLiteral("Ohmcrest"));
    // The charger and unread blocks exist even when they have nothing to show, so they are checked
    // with isHidden. The "no devices" label is created and removed instead, so other tests check
    // it for null.
    EXPECT_TRUE(child(panel, "panelChargerBlock")->isHidden());
    EXPECT_TRUE(child(panel, "panelUnreadBlock")->isHidden());
    ASSERT_NE(child<QLabel>(panel, "panelNoDevices"), nullptr);
    EXPECT_EQ(child<QLabel>(panel, "panelNoDevices")->text(), QStringLiteral("Sin dispositivos registrados"));
    EXPECT_EQ(child<QPushButton>(panel, "openButton")->text(), QStringLiteral("Abrir Ohmcrest…"));
    EXPECT_EQ(child<QPushButton>(panel, "quitButton")->text(), QStringLiteral("Salir"));
}

TEST_F(MenuBarViewTest, ShowsChargerDevicesAndUnreadFromTheMonitor)
{
    const auto charger = env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    const auto phone = env.addDevice(QStringLiteral("iPhone"), QStringLiteral("usb.1"));
    env.addDevice(QStringLiteral("Ratón"), QStringLiteral("bt.1"));  // no reading: not listed
    // A device without a key can never have a live reading, yet it is listed, with a dash for its
    // power. The mouse above has a key but no reading and is left out.
    const auto watch = env.addDevice(QStringLiteral("Reloj"), std::nullopt);
    // This assignment makes the phone's power count towards the charger.
    charger->ports()[0]->setDeviceID(phone->id());
    env.mainContext().save();
    env.addAlert(AlertKind::highTemperature);
    // The 18.4 W reading is the only known power. It shows as 18 W of 200 W, and the remaining
    // 181.6 W rounds to 182 W.
    env.devices->setReadings(
        {reading(QStringLiteral("usb.devices"), QStringLiteral("usb.1"), QStringLiteral("iPhone"), 18.4, 70)});
    ASSERT_TRUE(env.tick());

    MenuBarView panel(env);
    panel.popUp(QRect(100, 0, 24, 24));
    EXPECT_FALSE(child(panel, "panelChargerBlock")->isHidden());
    auto* header = child<QAbstractButton>(panel, "panelChargerHeader");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->text(), QStringLiteral("Escritorio"));
    // A device sits on one of its ports.
    ASSERT_NE(header->findChild<StatusDot*>(), nullptr);
    EXPECT_EQ(header->findChild<StatusDot*>()->color(), OC::Palette::green);
    EXPECT_EQ(child<QLabel>(panel, "panelKnownPower")->text(), QStringLiteral("18 W"));
    EXPECT_EQ(child<QLabel>(panel, "panelTotalPower")->text(), QStringLiteral("/ 200 W"));
    EXPECT_EQ(child<QLabel>(panel, "panelRemainingPower")->text(), QStringLiteral("182 W"));
    EXPECT_EQ(texts(panel, "panelDeviceName"), (QStringList{QStringLiteral("iPhone"), watch->name()}));
    EXPECT_EQ(texts(panel, "panelDevicePower"), (QStringList{QStringLiteral("18 W"), QStringLiteral("—")}));
    EXPECT_EQ(child<QLabel>(panel, "panelNoDevices"), nullptr);
    auto* unread = child<QPushButton>(panel, "panelUnreadButton");
    ASSERT_NE(unread, nullptr);
    EXPECT_EQ(unread->text(), QStringLiteral("1 alerta(s) sin leer · ") + title(AlertKind::highTemperature));
    // Screen readers must get the full alert text, not a generic button name.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(unread)->text(QAccessible::Name), unread->text());
}

TEST_F(MenuBarViewTest, FollowsChangesWhileShown)
{
    MenuBarView panel(env);
    panel.popUp(QRect(100, 0, 24, 24));
    env.addAlert(AlertKind::fullyCharged);
    // The panel may refresh later through the event loop, so the test keeps it running until the
    // block appears, for up to two seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !child(panel, "panelUnreadBlock")->isHidden(); }, 2000));
    env.addDevice(QStringLiteral("Reloj"), std::nullopt);
    // The label is looked up again on each round because a kept pointer would dangle once the
    // panel deletes it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return child<QLabel>(panel, "panelNoDevices") == nullptr; }, 2000));
    EXPECT_EQ(texts(panel, "panelDeviceName"), QStringList{QStringLiteral("Reloj")});
}

TEST_F(MenuBarViewTest, EveryActionOpensItsSection)
{
    // Without a charger and an unread alert, two of the three buttons would have nothing to open.
    env.addCharger(QStringLiteral("Escritorio"), ChargerProfile::ankerPrimeA2683().id);
    env.addAlert(AlertKind::disconnected);
    const std::pair<const char*, SidebarItem> actions[] = {
        {"openButton", SidebarItem::dashboard},
        {"panelChargerHeader", SidebarItem::chargers},
        {"panelUnreadButton", SidebarItem::alerts},
    };
    for (const auto& [name, item] : actions) {
        // Each action gets a new panel, so the count of one belongs to that click alone.
        MenuBarView panel(env);
        panel.popUp(QRect(100, 0, 24, 24));
        QSignalSpy opened(&panel, &MenuBarView::openRequested);
        // The shared base class is asked for so that one lookup serves both the charger header and
        // the push buttons.
        auto* button = child<QAbstractButton>(panel, name);
        ASSERT_NE(button, nullptr) << name;
        button->click();
        ASSERT_EQ(opened.count(), 1) << name;
        EXPECT_EQ(opened.first().first().value<SidebarItem>(), item) << name;
    }
}

TEST_F(MenuBarViewTest, QuitButtonAndItsShortcutQuit)
{
    MenuBarView panel(env);
    panel.popUp(QRect(100, 0, 24, 24));
    QSignalSpy quit(&panel, &MenuBarView::quitRequested);
    child<QPushButton>(panel, "quitButton")->click();
    EXPECT_EQ(quit.count(), 1);
    // The shortcut is read from the button rather than pressed, so the check needs no keyboard
    // focus.
    EXPECT_EQ(child<QPushButton>(panel, "quitButton")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));
}

TEST_F(MenuBarViewTest, TrayLabelFollowsThisComputer)
{
    MenuBarExtra extra(env);
    // Before any reading the icon is the plain bolt and the tooltip falls back to the product
    // name.
    EXPECT_EQ(extra.label().symbol, QStringLiteral("bolt"));
    EXPECT_EQ(extra.trayIcon().toolTip(), QStringLiteral("Ohmcrest"));
    EXPECT_FALSE(extra.trayIcon().icon().isNull());

    auto mac = reading(QStringLiteral("mac.battery"), DeviceKey::macInternal, QStringLiteral("Portátil"), 61.2, 50);
    mac.chargingState = ChargingState::charging;
    env.mac->setReadings({mac});
    ASSERT_TRUE(env.tick());
    // The same MenuBarExtra has to pick up the reading by the time tick returns, as no event loop
    // runs in between. 61.2 W is shown as 61 W.
    EXPECT_EQ(extra.label().symbol, QStringLiteral("bolt.fill"));
    EXPECT_EQ(extra.trayIcon().toolTip(), QStringLiteral("61 W"));
}

TEST_F(MenuBarViewTest, TrayMenuHasTheOpenAndQuitActions)
{
    MenuBarExtra extra(env);
    ASSERT_NE(extra.trayIcon().contextMenu(), nullptr);
    const auto actions = extra.trayIcon().contextMenu()->actions();
    // Has to hold before the actions are taken by position: open first, then quit.
    ASSERT_EQ(actions.size(), 2);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Abrir Ohmcrest…"));
    EXPECT_EQ(actions[1]->text(), QStringLiteral("Salir"));
    QSignalSpy opened(&extra, &MenuBarExtra::openRequested);
    QSignalSpy quit(&extra, &MenuBarExtra::quitRequested);
    actions[0]->trigger();
    actions[1]->trigger();
    ASSERT_EQ(opened.count(), 1);
    // The menu's open action leads to the dashboard, as the panel's open button does.
    EXPECT_EQ(opened.first().first().value<SidebarItem>(), SidebarItem::dashboard);
    EXPECT_EQ(quit.count(), 1);
}

TEST_F(MenuBarViewTest, IconFollowsTheSetting)
{
    MenuBarExtra extra(env);
    // Nothing runs the event loop before the check, so the icon has to be hidden by the time the
    // setter returns.
    env.settings().setShowMenuBarIcon(false);
    EXPECT_FALSE(extra.trayIcon().isVisible());
}

}  // namespace
