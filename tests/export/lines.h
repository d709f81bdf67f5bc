#pragma once

#include <initializer_list>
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

}  // namespace tabellon::testing
