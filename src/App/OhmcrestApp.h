#pragma once

#include "App/AppEnvironment.h"
#include "Features/Common/SidebarItem.h"

#include <QObject>

#include <functional>
#include <memory>
#include <optional>

class AppDelegate;
class MainWindow;
class MenuBarExtra;
class QAction;

// The application itself: its two scenes (the main window and the tray
// icon with its panel), their commands and the delegate, and the one
// AppEnvironment, created the first time it is needed and kept for the life
// of the process. Main thread only.
class OhmcrestApp final : public QObject {
    Q_OBJECT

public:
    struct Options {
        AppEnvironment::Seams environment;
        // Whether the desktop shows tray icons (QSystemTrayIcon's answer).
        std::function<bool()> trayAvailable;
    };

    explicit OhmcrestApp(QObject* parent = nullptr);
    explicit OhmcrestApp(Options options, QObject* parent = nullptr);
    ~OhmcrestApp() override;

    // Builds the scenes (which creates the environment and so starts
    // monitoring), opens the main window and the tray icon when its setting
    // is on, then lets the delegate watch closing windows.
    void launch();

    AppEnvironment& environment();
    AppDelegate& delegate() const { return *m_delegate; }
    // Both exist once launch() has run.
    MainWindow& mainWindow() const { return *m_mainWindow; }
    MenuBarExtra& menuBarExtra() const { return *m_menuBarExtra; }

    // The commands of the application menu.
    QAction& aboutAction() const { return *m_aboutAction; }
    QAction& refreshAction() const { return *m_refreshAction; }
    QAction& quitAction() const { return *m_quitAction; }

    // Shows `item` in the main window and brings the window up, opening it
    // again when it was closed.
    void open(SidebarItem item);

private:
    void buildCommands();
    void buildMainWindow();
    void buildMenuBarExtra();

    std::optional<Options> m_pendingOptions;  // consumed when the environment is created
    std::function<bool()> m_trayAvailable;
    // Declared before the windows so it outlives them.
    std::unique_ptr<AppEnvironment> m_environment;
    AppDelegate* m_delegate = nullptr;
    QAction* m_aboutAction = nullptr;
    QAction* m_refreshAction = nullptr;
    QAction* m_quitAction = nullptr;
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<MenuBarExtra> m_menuBarExtra;
};
