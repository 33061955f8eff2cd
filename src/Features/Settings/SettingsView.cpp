#include "Features/Settings/SettingsView.h"

#include "Features/Shell/PlaceholderPage.h"

SettingsView::SettingsView(ViewEnvironment&, QWidget* parent) : QWidget(parent)
{
    buildPlaceholderPage(*this, SidebarItem::settings);
}
