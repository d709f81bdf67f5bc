#pragma once

#include <string>
#include <string_view>

namespace tabellon {

// A name or value as an SQL string literal: apostrophes doubled, wrapped in apostrophes.
std::string QuoteLiteral(std::string_view text);

// A name where SQL expects an identifier. Plain names (ASCII letters, digits and underscores,
// not starting with a digit, not a keyword) stay as they are so generated SQL reads as a user
// would write it; any other name is wrapped in double quotes with inner double quotes doubled.
std::string QuoteIdentifier(std::string_view name);

}  // namespace tabellon
