#pragma once

#include <gtest/gtest.h>

#include <string>

// Names each case of a parameterised table by its `name` field, which says
// what the case checks (letters, digits and underscores only).
struct CaseName {
    template <typename Case>
    std::string operator()(const ::testing::TestParamInfo<Case>& info) const
    {
        return info.param.name;
    }
};
