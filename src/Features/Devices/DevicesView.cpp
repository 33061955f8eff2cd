#include "Features/Devices/DevicesView.h"

#include "Features/Shell/PlaceholderPage.h"

DevicesView::DevicesView(ViewEnvironment&, QWidget* parent) : QWidget(parent)
{
    buildPlaceholderPage(*this, SidebarItem::devices);
}
