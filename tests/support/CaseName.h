#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>

namespace testing_support {

// Names a parameterised case after its row's `name`, so a failure says which row.
template <typename Row> std::string CaseName(const testing::TestParamInfo<Row>& row) {
    std::string name = row.param.name;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

} // namespace testing_support
