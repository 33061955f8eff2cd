#pragma once

#include <QObject>

#include <memory>

class AppSettings;
class MenuBarPanel;
class QSystemTrayIcon;

// The tray icon and its panel, present while "showMenuBarIcon" is on. Qt
// reports no removal of a tray icon by the desktop, so only the setting
// drives the icon, never the other way round.
class MenuBarExtra final : public QObject {
    Q_OBJECT

public:
    MenuBarExtra(AppSettings& settings, QObject* parent = nullptr);
    ~MenuBarExtra() override;

    QSystemTrayIcon& trayIcon() const { return *m_trayIcon; }
    MenuBarPanel& panel() const { return *m_panel; }
    bool isInserted() const;

    // Shows the panel under the icon, or hides it when it is showing.
    void togglePanel();

private:
    void follow();

    AppSettings& m_settings;
    QSystemTrayIcon* m_trayIcon = nullptr;
    // A top-level window, so owned here rather than by the Qt object tree.
    std::unique_ptr<MenuBarPanel> m_panel;
};
