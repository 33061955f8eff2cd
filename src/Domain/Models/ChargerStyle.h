#pragma once

#include "Domain/Models/EnumTable.h"

// Physical form of a charger: picks its drawing and, for generic chargers,
// how many ports it may have.
enum class ChargerStyle { desk, wall, appleWall };

template <>
struct EnumTable<ChargerStyle> {
    static constexpr std::array<std::pair<ChargerStyle, std::string_view>, 3> entries{{
        {ChargerStyle::desk, "desk"},
        {ChargerStyle::wall, "wall"},
        {ChargerStyle::appleWall, "appleWall"},
    }};
};
