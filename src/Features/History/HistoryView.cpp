#include "Features/History/HistoryView.h"

#include "Features/Shell/PlaceholderPage.h"

HistoryView::HistoryView(ViewEnvironment&, QWidget* parent) : QWidget(parent)
{
    buildPlaceholderPage(*this, SidebarItem::history);
}
