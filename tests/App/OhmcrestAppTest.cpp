/*
 * Runs the whole application in a scratch home and checks how windows, tray icon, settings and
 * commands decide between quitting, staying in the background and coming back. The fixture writes
 * the preferences, builds the application from the scratch seams and launches it. Tests then act
 * on it directly or through quitsAfter, which spins the event loop and tells a real quit from a
 * timeout. Ticks are measured by the counting provider, so tests that count them first let the
 * launch tick settle.
 */
#include "App/OhmcrestApp.h"

#include "App/AppDelegate.h"
#include "App/AppTestSupport.h"
#include "App/MainWindow.h"
#include "BuildConfig.h"
#include "Core/AppSettings.h"
#include "Features/MenuBar/MenuBarExtra.h"
#include "Features/MenuBar/MenuBarView.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTimer>

namespace {

// Exit code of the guard timer. An ordinary quit ends exec() with 0, so the two outcomes cannot be
// confused.
constexpr int stillRunning = 42;

// Runs `action` inside the application's event loop and tells whether the
// application quit because of it within `graceMs`.
bool quitsAfter(const std::function<void()>& action, int graceMs = 300)
{
    QTimer start;
    start.setSingleShot(true);
    QObject::connect(&start, &QTimer::timeout, action);
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(stillRunning); });
    // A quit requested before exec() runs has no effect, so the action waits for a zero timer that
    // fires inside the loop.
    start.start(0);
    // Without a quit the guard ends exec() after graceMs and the answer is false, so each expected
    // "does not quit" costs that whole wait.
    guard.start(graceMs);
    return QApplication::exec() != stillRunning;
}

class OhmcrestAppTest : public ::testing::Test {
protected:
    // The flag belongs to the process and outlives the fixture, so it goes back to Qt's default
    // before the next test.
    void TearDown() override { QGuiApplication::setQuitOnLastWindowClosed(true); }

    // Launches the application inside the scratch home with the given
    // tray-icon setting and whether the desktop has a tray.
    void launch(bool iconOn, bool trayAvailable)
    {
        // Both preferences are written before the application is built, because it gets this store
        // through the seams.
        defaults.setValue(QStringLiteral("showMenuBarIcon"), iconOn);
        // A long cadence, so only the ticks a test causes happen.
        defaults.setValue(QStringLiteral("refreshInterval"), 60.0);
        OhmcrestApp::Options options;
        options.environment = scratchSeams(defaults, home, calls, provider);
        options.trayAvailable = [trayAvailable] { return trayAvailable; };
        app = std::make_unique<OhmcrestApp>(std::move(options));
        app->launch();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app->mainWindow()));
    }

    // Returns once the first tick has recorded its update and the provider has run, so that runs
    // is a steady baseline. Each wait has its own limit of 5 seconds.
    void waitForFirstTick()
    {
        ASSERT_TRUE(QTest::qWaitFor([this] { return app->environment().monitor().lastUpdate().has_value(); }, 5000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return provider->runs.load() >= 1; }, 5000));
        // Let the tick's duties finish before counting further runs.
        QTest::qWait(50);
    }

    // The order of these members matters. The scratch home comes first, so the environment
    // variables already point into it when the path of the preferences is worked out. Destruction
    // runs in reverse, so the application ends before the store its seams point to, and the folder
    // goes last.
    ScratchHome home;
    PreferenceStore defaults{PreferenceStore::standardPath(QString::fromLatin1(BuildConfig::bundleIdentifier))};
    std::shared_ptr<FakeNotificationCenter::Calls> calls = std::make_shared<FakeNotificationCenter::Calls>();
    std::shared_ptr<CountingProvider> provider = std::make_shared<CountingProvider>();
    std::unique_ptr<OhmcrestApp> app;
};

TEST_F(OhmcrestAppTest, LaunchOpensTheMainWindowAndTheTrayIcon)
{
    launch(true, true);
    const MainWindow& window = app->mainWindow();

    EXPECT_EQ(window.objectName(), QStringLiteral("main"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Ohmcrest"));
    EXPECT_EQ(window.minimumSize(), QSize(980, 640));
    EXPECT_EQ(window.size(), QSize(1240, 800));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(app->delegate().activationPolicy(), ActivationPolicy::regular);
    EXPECT_TRUE(app->menuBarExtra().isInserted());
    EXPECT_EQ(app->menuBarExtra().trayIcon().toolTip(), QStringLiteral("Ohmcrest"));
    EXPECT_TRUE(app->environment().monitor().isRunning());

    // The menus carry the commands, and none of them opens a new window.
    QStringList commands;
    // Flattens the menu bar into one string: each menu title, then its items indented by two
    // spaces, with a space and the shortcut after the text. An item without a shortcut therefore
    // ends in a space, as "  Acerca de Ohmcrest " does.
    for (QAction* menu : window.menuBar()->actions()) {
        commands << menu->text();
        for (QAction* item : menu->menu()->actions()) {
            if (!item->isSeparator())
                commands << QStringLiteral("  ") + item->text() + QStringLiteral(" ") + item->shortcut().toString();
        }
    }
    EXPECT_EQ(commands.join(u'|').toStdString(),
              "Ohmcrest|  Acerca de Ohmcrest |  Salir de Ohmcrest Ctrl+Q|Monitorización|  Actualizar ahora Ctrl+R");
}

TEST_F(OhmcrestAppTest, TrayIconFollowsTheSetting)
{
    launch(false, true);
    EXPECT_FALSE(app->menuBarExtra().isInserted());
    // No event loop turn lies between the change and the check, so the icon has to follow within
    // the setter call.
    app->environment().settings().setShowMenuBarIcon(true);
    EXPECT_TRUE(app->menuBarExtra().isInserted());
    app->environment().settings().setShowMenuBarIcon(false);
    EXPECT_FALSE(app->menuBarExtra().isInserted());
}

TEST_F(OhmcrestAppTest, ClosingTheLastWindowQuitsUnlessTheTrayIconKeepsTheAppReachable)
{
    struct Case {
        const char* name;
        bool iconOn;
        bool trayAvailable;
        bool quits;
        // In these cases the policy follows the icon setting, not the tray: with the icon on but
        // no tray the application quits, yet its policy is already accessory.
        ActivationPolicy policyAfter;
    };
    for (const Case& c : {
             Case{"icon on, tray", true, true, false, ActivationPolicy::accessory},
             Case{"icon off, tray", false, true, true, ActivationPolicy::regular},
             Case{"icon on, no tray", true, false, true, ActivationPolicy::accessory},
         }) {
        SCOPED_TRACE(c.name);
        launch(c.iconOn, c.trayAvailable);
        EXPECT_EQ(quitsAfter([this] { app->mainWindow().close(); }), c.quits);
        EXPECT_FALSE(app->mainWindow().isVisible());
        EXPECT_EQ(app->delegate().activationPolicy(), c.policyAfter);
        // Ends this application before the next pass, since launch() would otherwise build the new
        // one while the old one still lived. The home, the store and the provider carry over.
        app.reset();
    }
}

TEST_F(OhmcrestAppTest, TurningTheIconOffMakesClosingTheLastWindowQuit)
{
    launch(true, true);
    // The icon was on at launch, so the quit has to come from the setting as it stands when the
    // window closes.
    app->environment().settings().setShowMenuBarIcon(false);
    EXPECT_TRUE(quitsAfter([this] { app->mainWindow().close(); }));
}

TEST_F(OhmcrestAppTest, ClosingAWindowThatCannotBeMainChangesNothing)
{
    launch(true, true);
    // The main window stays open behind the dialog, so closing the dialog must neither quit nor
    // change the policy.
    QDialog dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    EXPECT_FALSE(quitsAfter([&dialog] { dialog.close(); }));
    EXPECT_EQ(app->delegate().activationPolicy(), ActivationPolicy::regular);
    EXPECT_TRUE(app->mainWindow().isVisible());
}

TEST_F(OhmcrestAppTest, ClosingTheMainWindowBesideAnotherMainWindowStaysRegular)
{
    launch(true, true);
    // A plain widget without a parent is a window of its own and, unlike the dialog above, counts
    // as a main window, which keeps the policy regular.
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));

    EXPECT_FALSE(quitsAfter([this] { app->mainWindow().close(); }));
    EXPECT_EQ(app->delegate().activationPolicy(), ActivationPolicy::regular);
}

TEST_F(OhmcrestAppTest, CtrlRRunsATickEachTime)
{
    launch(true, true);
    // A fatal assertion inside a helper returns from that helper alone, so this wrapper ends the
    // test as well.
    ASSERT_NO_FATAL_FAILURE(waitForFirstTick());
    app->mainWindow().activateWindow();
    // Shortcuts with Qt's default context act in the active window, so the keys are sent once the
    // window is active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&app->mainWindow()));

    const int before = provider->runs.load();
    QTest::keyClick(&app->mainWindow(), Qt::Key_R, Qt::ControlModifier);
    // First waits for one more run, then gives a surplus run 50 ms to show up before the exact
    // count. Starting from 1, the count must be 2 after the first key press and 3 after the
    // second. The 60 second cadence keeps scheduled ticks out of the way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider->runs.load() >= before + 1; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(provider->runs.load(), before + 1);
    QTest::keyClick(&app->mainWindow(), Qt::Key_R, Qt::ControlModifier);
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider->runs.load() >= before + 2; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(provider->runs.load(), before + 2);
}

TEST_F(OhmcrestAppTest, RefreshCommandWorksWithoutTheMainWindow)
{
    launch(true, true);
    ASSERT_NO_FATAL_FAILURE(waitForFirstTick());
    EXPECT_FALSE(quitsAfter([this] { app->mainWindow().close(); }));

    const int before = provider->runs.load();
    // The action is triggered directly, because the closed window can no longer take the key
    // press.
    app->refreshAction().trigger();
    ASSERT_TRUE(QTest::qWaitFor([&] { return provider->runs.load() >= before + 1; }, 2000));
    QTest::qWait(50);
    EXPECT_EQ(provider->runs.load(), before + 1);
    EXPECT_FALSE(app->mainWindow().isVisible());
}

TEST_F(OhmcrestAppTest, AboutCommandOnlySelectsTheAboutSection)
{
    launch(true, true);
    EXPECT_FALSE(quitsAfter([this] { app->mainWindow().close(); }));
    // The spy starts after the window has closed, so it counts selection changes made by the
    // command alone.
    QSignalSpy selectionChanged(&app->environment(), &AppEnvironment::selectionChanged);

    app->aboutAction().trigger();
    EXPECT_EQ(app->environment().selection(), SidebarItem::about);
    EXPECT_EQ(selectionChanged.count(), 1);
    EXPECT_FALSE(app->mainWindow().isVisible());
    EXPECT_EQ(app->delegate().activationPolicy(), ActivationPolicy::accessory);

    // The about section is already selected, so a second trigger must not signal again and the
    // count stays at 1.
    app->aboutAction().trigger();
    EXPECT_EQ(selectionChanged.count(), 1);
}

TEST_F(OhmcrestAppTest, PanelOpensTheMainWindowOnTheDashboard)
{
    launch(true, true);
    // Starts away from the dashboard, so that finding it selected at the end proves the panel's
    // button did it.
    app->environment().setSelection(SidebarItem::history);
    EXPECT_FALSE(quitsAfter([this] { app->mainWindow().close(); }));
    ASSERT_EQ(app->delegate().activationPolicy(), ActivationPolicy::accessory);

    app->menuBarExtra().togglePanel();
    MenuBarView& panel = app->menuBarExtra().panel();
    EXPECT_TRUE(panel.isVisible());
    // A click runs its handlers before it returns, so the results below are checked without
    // waiting.
    panel.findChild<QPushButton*>(QStringLiteral("openButton"))->click();

    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(app->environment().selection(), SidebarItem::dashboard);
    EXPECT_EQ(app->delegate().activationPolicy(), ActivationPolicy::regular);
    EXPECT_TRUE(app->mainWindow().isVisible());
}

TEST_F(OhmcrestAppTest, PanelQuitButtonQuits)
{
    launch(true, true);
    app->menuBarExtra().togglePanel();
    QPushButton* quit = app->menuBarExtra().panel().findChild<QPushButton*>(QStringLiteral("quitButton"));
    // Looked up and checked before the loop starts, so a missing button fails here instead of
    // being clicked through a null pointer inside exec().
    ASSERT_NE(quit, nullptr);
    EXPECT_TRUE(quitsAfter([quit] { quit->click(); }));
}

TEST_F(OhmcrestAppTest, AppearanceFollowsTheSetting)
{
    launch(true, true);
    // The starting colour depends on the desktop, so it is kept here and system mode must bring
    // back exactly this one.
    const QColor systemWindow = QApplication::palette().color(QPalette::Window);
    AppSettings& settings = app->environment().settings();

    settings.setAppearance(AppearanceMode::dark);
    // Lightness runs from 0 to 255. The application palette must change within the setter call,
    // while the widgets may take longer.
    EXPECT_LT(QApplication::palette().color(QPalette::Window).lightness(), 80);
    // Widgets take the new palette from the event loop.
    EXPECT_TRUE(
        QTest::qWaitFor([this] { return app->mainWindow().palette().color(QPalette::Window).lightness() < 80; }, 5000));
    settings.setAppearance(AppearanceMode::light);
    EXPECT_GT(QApplication::palette().color(QPalette::Window).lightness(), 180);
    settings.setAppearance(AppearanceMode::system);
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), systemWindow);
}

}  // namespace
