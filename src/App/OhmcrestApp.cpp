/*
 * Brings the application up in stages: the constructor makes the delegate and the commands, the
 * first environment() call consumes the saved options, and launch() adds the theme and the
 * windows. Requests from the menus and the tray panel come back here, where they change the
 * selected section, refresh the monitor or quit. The refresh action is shared by the window's menu
 * and the panel, so buildCommands() has to run before either is built.
 */
#include "App/OhmcrestApp.h"

#include "App/AppDelegate.h"
#include "App/AppIcon.h"
#include "App/MainWindow.h"
#include "Core/AppSettings.h"
#include "DesignSystem/Theme.h"
#include "Features/MenuBar/MenuBarExtra.h"
#include "Features/MenuBar/MenuBarView.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSystemTrayIcon>

OhmcrestApp::OhmcrestApp(QObject* parent) : OhmcrestApp(Options{}, parent) {}

OhmcrestApp::OhmcrestApp(Options options, QObject* parent) : QObject(parent)
{
    // An empty function in the options selects the real system tray query. This must read
    // `options` before it is moved from below.
    m_trayAvailable = options.trayAvailable ? options.trayAvailable
                                            : [] { return QSystemTrayIcon::isSystemTrayAvailable(); };
    // Settings go in as a callable because the environment does not exist yet; it must not run
    // until m_pendingOptions is set below, since environment() reads from it.
    m_delegate = new AppDelegate([this]() -> const AppSettings& { return environment().settings(); }, m_trayAvailable,
                                 this);
    m_pendingOptions = std::move(options);
    buildCommands();
}

OhmcrestApp::~OhmcrestApp()
{
    // Windows go before the environment whose objects they show.
    m_menuBarExtra.reset();
    m_mainWindow.reset();
}

AppEnvironment& OhmcrestApp::environment()
{
    if (!m_environment) {
        m_environment = std::make_unique<AppEnvironment>(std::move(m_pendingOptions->environment));
        m_pendingOptions.reset();
    }
    return *m_environment;
}

void OhmcrestApp::launch()
{
    // A repeated call does nothing, so the theme connection and the windows are made once.
    if (m_mainWindow)
        return;
    QGuiApplication::setWindowIcon(appIcon());
    AppSettings& settings = environment().settings();
    // Parented to this object, so the theme outlives this function; as the connection's context it
    // also ends the connection when destroyed.
    auto* theme = new Theme(settings.appearance(), true, this);
    connect(&settings, &AppSettings::appearanceChanged, theme,
            [theme, &settings] { theme->setMode(settings.appearance()); });

    buildMainWindow();
    buildMenuBarExtra();
    m_mainWindow->show();
    m_delegate->applicationDidFinishLaunching();
}

void OhmcrestApp::open(SidebarItem item)
{
    // Set ahead of the window check, so a call made before launch() still records the section
    // although no window is shown.
    environment().setSelection(item);
    m_delegate->setActivationPolicy(ActivationPolicy::regular);
    if (!m_mainWindow)
        return;
    // show() alone would leave a minimised window minimised.
    if (m_mainWindow->isMinimized())
        m_mainWindow->showNormal();
    else
        m_mainWindow->show();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

void OhmcrestApp::buildCommands()
{
    // The about item only changes the section; it opens no window.
    m_aboutAction = new QAction(QStringLiteral("Acerca de Ohmcrest"), this);
    m_aboutAction->setMenuRole(QAction::AboutRole);
    connect(m_aboutAction, &QAction::triggered, this, [this] { environment().setSelection(SidebarItem::about); });

    m_refreshAction = new QAction(QStringLiteral("Actualizar ahora"), this);
    m_refreshAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_R));
    connect(m_refreshAction, &QAction::triggered, this, [this] { environment().monitor().refreshNow(); });

    m_quitAction = new QAction(QStringLiteral("Salir de Ohmcrest"), this);
    m_quitAction->setMenuRole(QAction::QuitRole);
    m_quitAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    // Queued, so quitting starts from the event loop after the handling of the click or shortcut
    // has returned.
    connect(m_quitAction, &QAction::triggered, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}

void OhmcrestApp::buildMainWindow()
{
    m_mainWindow = std::make_unique<MainWindow>(environment());
    connect(m_mainWindow.get(), &MainWindow::appeared, this,
            [this] { m_delegate->setActivationPolicy(ActivationPolicy::regular); });

    // No command creates a second window.
    QMenu* appMenu = m_mainWindow->menuBar()->addMenu(QStringLiteral("Ohmcrest"));
    // addAction() takes no ownership: the actions remain children of this object and survive the
    // window.
    appMenu->addAction(m_aboutAction);
    appMenu->addSeparator();
    appMenu->addAction(m_quitAction);
    QMenu* monitoringMenu = m_mainWindow->menuBar()->addMenu(QStringLiteral("Monitorización"));
    monitoringMenu->addAction(m_refreshAction);
}

void OhmcrestApp::buildMenuBarExtra()
{
    m_menuBarExtra = std::make_unique<MenuBarExtra>(environment());
    // The refresh command also answers while the panel has the keyboard.
    m_menuBarExtra->panel().addAction(m_refreshAction);
    connect(m_menuBarExtra.get(), &MenuBarExtra::openRequested, this, &OhmcrestApp::open);
    connect(m_menuBarExtra.get(), &MenuBarExtra::quitRequested, qApp, &QCoreApplication::quit, Qt::QueuedConnection);
}
