#pragma once

#include "Data/SampleRecord.h"
#include "Data/SampleValues.h"
#include "Domain/Models/Plausible.h"

#include <array>
#include <cstddef>
#include <string>
#include <variant>

// The columns of the sample table, named once: the schema lays them out from
// this list, and every statement that writes or reads samples takes its
// column names and positions from it.
namespace SampleColumns {

// Positions in the table and in every statement built by columnList().
enum class Column : int {
    timestamp,
    deviceKey,
    deviceName,
    inputPower,
    inputPowerSourceRaw,
    batteryPower,
    batteryPowerSourceRaw,
    batteryLevel,
    batteryLevelSourceRaw,
    voltage,
    current,
    temperature,
    chargingStateRaw,
    // Not a property: separates samples of one device stamped at the same
    // millisecond, so that the key stays unique.
    sequence,
};

// The stored property a column holds; none for `sequence`.
using Field = std::variant<std::monostate, Timestamp SampleRecordValues::*, QString SampleRecordValues::*,
                           std::optional<double> SampleRecordValues::*>;

struct Definition {
    Column column;
    const char* name;
    const char* declaration;  // type and constraints
    Field field;
};

// Only the key columns are declared NOT NULL: the integrity check of SQLite
// 3.40 misreads NOT NULL on the other columns of a table without row ids and
// reports every row. The store always writes them.
inline constexpr std::array<Definition, 14> all{{
    {Column::timestamp, "timestamp", "INTEGER NOT NULL", &SampleRecordValues::timestamp},
    {Column::deviceKey, "deviceKey", "TEXT NOT NULL", &SampleRecordValues::deviceKey},
    {Column::deviceName, "deviceName", "TEXT", &SampleRecordValues::deviceName},
    {Column::inputPower, "inputPower", "REAL", &SampleRecordValues::inputPower},
    {Column::inputPowerSourceRaw, "inputPowerSourceRaw", "TEXT", &SampleRecordValues::inputPowerSourceRaw},
    {Column::batteryPower, "batteryPower", "REAL", &SampleRecordValues::batteryPower},
    {Column::batteryPowerSourceRaw, "batteryPowerSourceRaw", "TEXT", &SampleRecordValues::batteryPowerSourceRaw},
    {Column::batteryLevel, "batteryLevel", "REAL", &SampleRecordValues::batteryLevel},
    {Column::batteryLevelSourceRaw, "batteryLevelSourceRaw", "TEXT", &SampleRecordValues::batteryLevelSourceRaw},
    {Column::voltage, "voltage", "REAL", &SampleRecordValues::voltage},
    {Column::current, "current", "REAL", &SampleRecordValues::current},
    {Column::temperature, "temperature", "REAL", &SampleRecordValues::temperature},
    {Column::chargingStateRaw, "chargingStateRaw", "TEXT", &SampleRecordValues::chargingStateRaw},
    {Column::sequence, "sequence", "INTEGER NOT NULL", std::monostate{}},
}};

constexpr bool inColumnOrder()
{
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (static_cast<std::size_t>(all[i].column) != i)
            return false;
    }
    return true;
}
static_assert(inColumnOrder(), "the list holds each column at its own position");

// The 0-based position of a column in the table and in statements built
// from columnList(); SQLite binds from 1, so binding adds one.
constexpr int indexOf(Column column) { return static_cast<int>(column); }

// "timestamp, deviceKey, …, sequence"
std::string columnList();

// Whether a read of `values` needs the column.
constexpr bool isRead(Column column, SampleValues values)
{
    switch (column) {
    case Column::batteryPower:
    case Column::batteryPowerSourceRaw:
    case Column::voltage:
    case Column::current:
    case Column::temperature: return values == SampleValues::all;
    default: return true;
    }
}

// columnList() with NULL in place of each column a read of `values` leaves
// out: every column keeps its position, and SQLite decodes none it need not.
std::string columnList(SampleValues values);

// What a stored number of `column` reads as: a power or a battery level that
// is no plausible figure of its kind, and any other number that is not
// finite, reads as none, and its source then as unavailable. Other programs
// and old versions may have written anything.
inline std::optional<double> readable(Column column, std::optional<double> stored)
{
    switch (column) {
    case Column::inputPower:
    case Column::batteryPower: return Plausible::power(stored);
    case Column::batteryLevel: return Plausible::level(stored);
    default: return Plausible::finite(stored);
    }
}

}  // namespace SampleColumns
