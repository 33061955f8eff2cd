#include "Data/SampleColumns.h"

namespace SampleColumns {

std::string columnList()
{
    std::string list;
    for (const auto& definition : all) {
        if (!list.empty())
            list += ", ";
        list += definition.name;
    }
    return list;
}

}  // namespace SampleColumns
