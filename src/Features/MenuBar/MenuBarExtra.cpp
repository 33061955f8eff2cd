#include "Features/MenuBar/MenuBarExtra.h"

#include "Core/AppSettings.h"
#include "Core/MonitoringService.h"
#include "DesignSystem/DesktopScheme.h"
#include "DesignSystem/OC.h"
#include "DesignSystem/Symbols.h"
#include "Features/Common/ViewEnvironment.h"
#include "Features/MenuBar/MenuBarIcon.h"
#include "Features/MenuBar/MenuBarView.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSystemTrayIcon>

MenuBarExtra::MenuBarExtra(ViewEnvironment& env, QObject* parent)
    : QObject(parent),
      m_env(env),
      m_trayIcon(new QSystemTrayIcon(this)),
      m_panel(std::make_unique<MenuBarView>(env)),
      m_menu(std::make_unique<QMenu>())
{
    m_menu->setObjectName(QStringLiteral("trayMenu"));
    m_openAction = m_menu->addAction(QStringLiteral("Abrir Ohmcrest…"));
    m_openAction->setObjectName(QStringLiteral("trayOpenAction"));
    m_quitAction = m_menu->addAction(QStringLiteral("Salir"));
    m_quitAction->setObjectName(QStringLiteral("trayQuitAction"));
    paintMenuIcons();
    m_trayIcon->setContextMenu(m_menu.get());

    connect(m_openAction, &QAction::triggered, this, [this] { emit openRequested(SidebarItem::dashboard); });
    connect(m_quitAction, &QAction::triggered, this, &MenuBarExtra::quitRequested);
    connect(m_panel.get(), &MenuBarView::openRequested, this, &MenuBarExtra::openRequested);
    connect(m_panel.get(), &MenuBarView::quitRequested, this, &MenuBarExtra::quitRequested);

    connect(m_trayIcon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
        if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
            togglePanel();
    });
    connect(&env.settings(), &AppSettings::showMenuBarIconChanged, this, &MenuBarExtra::follow);
    connect(&env.monitor(), &MonitoringService::readingsChanged, this, &MenuBarExtra::refreshLabel);
    // The menu is drawn in the application's appearance, the icon on the desktop's panel.
    connect(&ActiveScheme::instance(), &ActiveScheme::changed, this, &MenuBarExtra::paintMenuIcons);
    connect(&DesktopScheme::instance(), &DesktopScheme::changed, this, &MenuBarExtra::paintIcon);

    refreshLabel();
    paintIcon();
    follow();
}

MenuBarExtra::~MenuBarExtra()
{
    // The menu goes before the icon that shows it.
    m_trayIcon->setContextMenu(nullptr);
}

bool MenuBarExtra::isInserted() const { return m_trayIcon->isVisible(); }

void MenuBarExtra::togglePanel()
{
    if (m_panel->isVisible()) {
        m_panel->hide();
        return;
    }
    QRect anchor = m_trayIcon->geometry();
    if (!anchor.isValid())
        anchor = QRect(QCursor::pos(), QSize(1, 1));
    m_panel->popUp(anchor);
}

void MenuBarExtra::follow()
{
    const bool shown = m_env.settings().showMenuBarIcon();
    if (!shown)
        m_panel->hide();
    m_trayIcon->setVisible(shown);
}

void MenuBarExtra::refreshLabel()
{
    const MenuBarContent::Label next = MenuBarContent::label(m_env.monitor().macReading());
    if (next == m_label && !m_trayIcon->icon().isNull())
        return;
    const bool symbolChanged = next.symbol != m_label.symbol;
    m_label = next;
    m_trayIcon->setToolTip(MenuBarContent::toolTip(m_label));
    if (symbolChanged || m_trayIcon->icon().isNull())
        paintIcon();
}

void MenuBarExtra::paintIcon() { m_trayIcon->setIcon(MenuBarIcon::trayIcon(m_label.symbol, DesktopScheme::current())); }

void MenuBarExtra::paintMenuIcons()
{
    const QColor color = OC::Palette::textPrimary.color();
    m_openAction->setIcon(Symbols::icon(QStringLiteral("macwindow"), color, 16));
    m_quitAction->setIcon(Symbols::icon(QStringLiteral("power"), color, 16));
}
