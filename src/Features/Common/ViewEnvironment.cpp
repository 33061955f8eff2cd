/*
 * Stores the section before signalling, so slots read the new one.
 */
#include "Features/Common/ViewEnvironment.h"

void ViewEnvironment::setSelection(SidebarItem selection)
{
    if (selection == m_selection)
        return;
    m_selection = selection;
    emit selectionChanged();
}
