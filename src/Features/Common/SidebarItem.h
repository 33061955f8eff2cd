#pragma once

#include "Domain/Models/EnumTable.h"

#include <QString>

// The sections of the main window, in sidebar order. The application
// environment keeps the selected one; the main window shows it. Held in
// memory only: no section is remembered between runs.
enum class SidebarItem { dashboard, devices, chargers, history, statistics, alerts, settings, about };

template <>
struct EnumTable<SidebarItem> {
    static constexpr std::array<std::pair<SidebarItem, std::string_view>, 8> entries{{
        {SidebarItem::dashboard, "dashboard"},
        {SidebarItem::devices, "devices"},
        {SidebarItem::chargers, "chargers"},
        {SidebarItem::history, "history"},
        {SidebarItem::statistics, "statistics"},
        {SidebarItem::alerts, "alerts"},
        {SidebarItem::settings, "settings"},
        {SidebarItem::about, "about"},
    }};
};

// The row's Spanish title.
QString title(SidebarItem item);
// The symbol name drawn before the title.
QString symbol(SidebarItem item);
// Settings and about sit below the divider, apart from the main group.
bool isFooter(SidebarItem item);
