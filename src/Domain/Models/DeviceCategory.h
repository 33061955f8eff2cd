#pragma once

#include "Domain/Models/EnumTable.h"

enum class DeviceCategory { computer, smartphone, tablet, smartwatch, powerBank, charger, other };

template <>
struct EnumTable<DeviceCategory> {
    static constexpr std::array<std::pair<DeviceCategory, std::string_view>, 7> entries{{
        {DeviceCategory::computer, "computer"},
        {DeviceCategory::smartphone, "smartphone"},
        {DeviceCategory::tablet, "tablet"},
        {DeviceCategory::smartwatch, "smartwatch"},
        {DeviceCategory::powerBank, "powerBank"},
        {DeviceCategory::charger, "charger"},
        {DeviceCategory::other, "other"},
    }};
};

QString label(DeviceCategory category);
// System symbol name; the design system maps it to a glyph.
QString symbol(DeviceCategory category);
// Devices that have charging ports of their own.
constexpr bool supportsPorts(DeviceCategory category)
{
    return category == DeviceCategory::powerBank || category == DeviceCategory::charger;
}
