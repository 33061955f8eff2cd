#include "Features/Alerts/AlertsView.h"

#include "Features/Shell/PlaceholderPage.h"

AlertsView::AlertsView(ViewEnvironment&, QWidget* parent) : QWidget(parent)
{
    buildPlaceholderPage(*this, SidebarItem::alerts);
}
