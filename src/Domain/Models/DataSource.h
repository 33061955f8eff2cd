#pragma once

#include "Domain/Models/EnumTable.h"

// Where a number came from. Only measured and calculated numbers count as real
// measurements anywhere in the system.
enum class DataSource { measured, calculated, estimated, manual, unavailable };

template <>
struct EnumTable<DataSource> {
    static constexpr std::array<std::pair<DataSource, std::string_view>, 5> entries{{
        {DataSource::measured, "measured"},
        {DataSource::calculated, "calculated"},
        {DataSource::estimated, "estimated"},
        {DataSource::manual, "manual"},
        {DataSource::unavailable, "unavailable"},
    }};
};

QString label(DataSource source);
constexpr bool isReal(DataSource source) { return source == DataSource::measured || source == DataSource::calculated; }
