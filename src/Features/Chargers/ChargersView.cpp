#include "Features/Chargers/ChargersView.h"

#include "Features/Shell/PlaceholderPage.h"

ChargersView::ChargersView(ViewEnvironment&, QWidget* parent) : QWidget(parent)
{
    buildPlaceholderPage(*this, SidebarItem::chargers);
}
