// Names each case of a parameterised test after the Name field of its row.
#pragma once

#include <gtest/gtest.h>

#include <string>

struct CaseName {
    template<class Case> std::string operator()(const testing::TestParamInfo<Case>& row) const
    {
        return std::string(row.param.Name);
    }
};
