#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <ostream>
#include <string>
#include <string_view>

namespace tabellon::testing {

// Joins lines with CR LF, the way statements and converted texts hold their line breaks.
inline std::string Lines(std::initializer_list<std::string_view> lines) {
    std::string text;
    bool first = true;
    for (std::string_view line : lines) {
        if (!first) text += "\r\n";
        text += line;
        first = false;
    }
    return text;
}

// One statement and the exact text a conversion must give for it.
struct ConversionCase {
    const char* what;
    std::string statement;
    std::string expected;
};

// Test output names the case instead of dumping its bytes.
inline void PrintTo(const ConversionCase& c, std::ostream* out) {
    *out << c.what;
}

inline std::string CaseName(const ::testing::TestParamInfo<ConversionCase>& info) {
    return info.param.what;
}

}  // namespace tabellon::testing
