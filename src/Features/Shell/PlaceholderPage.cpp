/*
 * Fills a bare page widget with a scroll area holding just a header titled for the item; the page
 * must not have a layout yet.
 */
#include "Features/Shell/PlaceholderPage.h"

#include "DesignSystem/Components/PageHeader.h"
#include "DesignSystem/Components/PageScroll.h"

#include <QVBoxLayout>

void buildPlaceholderPage(QWidget& page, SidebarItem item)
{
    page.setObjectName(storedForm(item) + QStringLiteral("Page"));
    auto* layout = new QVBoxLayout(&page);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new PageScroll(&page);
    scroll->addContent(new PageHeader(title(item), QString(), nullptr, scroll));
    layout->addWidget(scroll);
}
