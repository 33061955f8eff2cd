/*
 * Joins the names in SampleColumns::all into the column text of sample statements; the overload
 * without an argument names every column.
 */
#include "Data/SampleColumns.h"

namespace SampleColumns {

std::string columnList() { return columnList(SampleValues::all); }

std::string columnList(SampleValues values)
{
    std::string list;
    for (const auto& definition : all) {
        if (!list.empty())
            list += ", ";
        list += isRead(definition.column, values) ? definition.name : "NULL";
    }
    return list;
}

}  // namespace SampleColumns
