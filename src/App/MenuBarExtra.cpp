/*
 * Ties a tray icon and a popup panel to one setting, which follow() copies to the icon. Clicks on
 * the icon toggle the panel, which is placed from the icon's geometry.
 */
#include "App/MenuBarExtra.h"

#include "App/AppIcon.h"
#include "App/MenuBarPanel.h"
#include "Core/AppSettings.h"

#include <QCursor>
#include <QSystemTrayIcon>

MenuBarExtra::MenuBarExtra(AppSettings& settings, QObject* parent)
    : QObject(parent), m_settings(settings), m_trayIcon(new QSystemTrayIcon(appIcon(), this)),
      m_panel(std::make_unique<MenuBarPanel>())
{
    m_trayIcon->setToolTip(QStringLiteral("Ohmcrest"));
    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            togglePanel();
    });
    connect(&m_settings, &AppSettings::showMenuBarIconChanged, this, &MenuBarExtra::follow);
    // No change signal has arrived yet, so the stored value is applied here.
    follow();
}

MenuBarExtra::~MenuBarExtra() = default;

bool MenuBarExtra::isInserted() const
{
    return m_trayIcon->isVisible();
}

void MenuBarExtra::togglePanel()
{
    if (m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    QRect anchor = m_trayIcon->geometry();
    // Some platforms report no geometry for a tray icon; a 1x1 rectangle at the cursor then serves
    // as the anchor.
    if (!anchor.isValid())
        anchor = QRect(QCursor::pos(), QSize(1, 1));
    m_panel->popUp(anchor);
}

void MenuBarExtra::follow()
{
    const bool shown = m_settings.showMenuBarIcon();
    if (!shown)
        m_panel->hide();
    m_trayIcon->setVisible(shown);
}
