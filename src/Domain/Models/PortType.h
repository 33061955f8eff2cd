/*
 * Pairs each connector with its text, which PortSpec writes to JSON and reads back as "type".
 */
#pragma once

#include "Domain/Models/EnumTable.h"

// Connector of a charger port.
enum class PortType { usbC, usbA };

template <>
struct EnumTable<PortType> {
    static constexpr std::array<std::pair<PortType, std::string_view>, 2> entries{{
        {PortType::usbC, "usbC"},
        {PortType::usbA, "usbA"},
    }};
};
