/*
 * Names the kinds of provider and pairs each with a text; the array size is spelled out, so a new
 * kind needs both an entry and a larger size.
 */
#pragma once

#include "Domain/Models/EnumTable.h"

enum class ProviderKind { system, usb, bluetooth, externalMeter, manual };

template <>
struct EnumTable<ProviderKind> {
    static constexpr std::array<std::pair<ProviderKind, std::string_view>, 5> entries{{
        {ProviderKind::system, "system"},
        {ProviderKind::usb, "usb"},
        {ProviderKind::bluetooth, "bluetooth"},
        {ProviderKind::externalMeter, "externalMeter"},
        {ProviderKind::manual, "manual"},
    }};
};
