/*
 * Maps a section to a newly created screen, which is owned by `parent` in Qt's way; nothing is
 * cached, so each call builds another one.
 */
#include "Features/Shell/SectionScreens.h"

#include "Features/About/AboutView.h"
#include "Features/Alerts/AlertsView.h"
#include "Features/Chargers/ChargersView.h"
#include "Features/Dashboard/DashboardView.h"
#include "Features/Devices/DevicesView.h"
#include "Features/History/HistoryView.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Statistics/StatisticsView.h"

QWidget* makeSectionScreen(SidebarItem item, ViewEnvironment& env, QWidget* parent)
{
    // There is no default label, so compilers that check enum switches can point out a section
    // without a case.
    switch (item) {
    case SidebarItem::dashboard: return new DashboardView(env, parent);
    case SidebarItem::devices: return new DevicesView(env, parent);
    case SidebarItem::chargers: return new ChargersView(env, parent);
    case SidebarItem::history: return new HistoryView(env, parent);
    case SidebarItem::statistics: return new StatisticsView(env, parent);
    case SidebarItem::alerts: return new AlertsView(env, parent);
    case SidebarItem::settings: return new SettingsView(env, parent);
    case SidebarItem::about: return new AboutView(env, parent);
    }
    // Reached by a value that matches no case, so the caller still gets a screen rather than null.
    return new DashboardView(env, parent);
}
