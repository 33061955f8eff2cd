#pragma once

#include "Features/Common/SidebarItem.h"

class QWidget;

// Fills `page` with the section's page header on the page background: the
// whole screen until the section's own content is built.
void buildPlaceholderPage(QWidget& page, SidebarItem item);
