#include "Features/About/AboutView.h"

#include "Features/Shell/PlaceholderPage.h"

AboutView::AboutView(ViewEnvironment&, QWidget* parent) : QWidget(parent)
{
    buildPlaceholderPage(*this, SidebarItem::about);
}
