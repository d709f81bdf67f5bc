#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tabellon {

struct ParsedSQL {
    std::string text;                // each parameter replaced by "?", "::" by ":"
    std::vector<std::string> names;  // in order of appearance, repeats included
};

// Finds the named parameters (":name") outside quoted parts of a SQL text.
ParsedSQL ParseSQLParams(std::string_view sql);

}  // namespace tabellon
