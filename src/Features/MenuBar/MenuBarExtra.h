#pragma once

#include "Features/Common/SidebarItem.h"
#include "Features/MenuBar/MenuBarContent.h"

#include <QObject>

#include <memory>

class MenuBarView;
class QAction;
class QMenu;
class QSystemTrayIcon;
class ViewEnvironment;

// The tray icon and its panel, present while "showMenuBarIcon" is on. The
// icon is a bolt, filled while this computer charges, drawn for the
// desktop's panel rather than in the application's appearance (see
// MenuBarIcon); the label's text goes to the tooltip, since tray hosts draw
// no text. Qt reports no removal of a tray icon by the desktop, so only the
// setting drives the icon, never the other way round.
class MenuBarExtra final : public QObject {
    Q_OBJECT

public:
    explicit MenuBarExtra(ViewEnvironment& env, QObject* parent = nullptr);
    ~MenuBarExtra() override;

    QSystemTrayIcon& trayIcon() const { return *m_trayIcon; }
    MenuBarView& panel() const { return *m_panel; }
    bool isInserted() const;
    const MenuBarContent::Label& label() const { return m_label; }
    // The icon's context menu: the panel's open and quit actions.
    QAction& openAction() const { return *m_openAction; }
    QAction& quitAction() const { return *m_quitAction; }

    // Shows the panel under the icon, or hides it when it is showing.
    void togglePanel();

signals:
    void openRequested(SidebarItem item);
    void quitRequested();

private:
    void follow();
    void refreshLabel();
    void paintIcon();
    void paintMenuIcons();

    ViewEnvironment& m_env;
    QSystemTrayIcon* m_trayIcon = nullptr;
    // Top-level windows, so owned here rather than by the Qt object tree.
    std::unique_ptr<MenuBarView> m_panel;
    std::unique_ptr<QMenu> m_menu;
    QAction* m_openAction = nullptr;
    QAction* m_quitAction = nullptr;
    MenuBarContent::Label m_label;
};
