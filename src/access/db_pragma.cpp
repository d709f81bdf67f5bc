#include "access/db_pragma.h"

namespace tabellon {

std::vector<std::string> DbPragma::Statements() const {
    std::vector<std::string> statements;
    auto number = [&](const char* pragma, int value) {
        if (value != 0) statements.push_back(pragma + std::to_string(value));
    };
    auto text = [&](const char* pragma, const std::string& value) {
        // Text values are appended as they are, without quoting.
        if (!value.empty()) statements.push_back(pragma + value);
    };
    number("pragma cache_size=", TempCacheSize);
    number("pragma default_cache_size=", DefaultCacheSize);
    text("pragma default_synchronous=", DefaultSynchronous);
    text("pragma default_temp_store=", DefaultTempStore);
    text("pragma temp_store=", TempStore);
    text("pragma synchronous=", Synchronous);
    return statements;
}

}  // namespace tabellon
