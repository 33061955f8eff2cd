#include "Features/Statistics/StatisticsView.h"

#include "Features/Shell/PlaceholderPage.h"

StatisticsView::StatisticsView(ViewEnvironment&, QWidget* parent) : QWidget(parent)
{
    buildPlaceholderPage(*this, SidebarItem::statistics);
}
