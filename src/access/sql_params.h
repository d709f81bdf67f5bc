#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

struct ParsedSQL {
    std::string text;                       // each parameter replaced by "?", "::" by ":"
    std::vector<std::string> names;         // in order of appearance, repeats included
    std::vector<std::size_t> placeholders;  // where each parameter's "?" stands in `text`
};

// Finds the named parameters (":name") in the code of a SQL text: never inside string
// literals, comments or quoted names, which are kept byte for byte.
ParsedSQL ParseSQLParams(std::string_view sql);

}  // namespace tabellon
