#pragma once

#include "Domain/Models/EnumTable.h"

// The sections of the main window, in sidebar order. The application
// environment keeps the selected one; the main window shows it.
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
