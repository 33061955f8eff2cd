#include "Features/Dashboard/DashboardView.h"

#include "Features/Shell/PlaceholderPage.h"

DashboardView::DashboardView(ViewEnvironment&, QWidget* parent) : QWidget(parent)
{
    buildPlaceholderPage(*this, SidebarItem::dashboard);
}
