#pragma once

#include <string>
#include <string_view>

// QuoteLiteral, a name or value as an SQL string literal, lives beside the other text helpers
// because the access layer writes literals too.
#include "text/text_util.h"

namespace tabellon {

// A name where SQL expects an identifier. Plain names (ASCII letters, digits and underscores,
// not starting with a digit, not a keyword) stay as they are so generated SQL reads as a user
// would write it; any other name is wrapped in double quotes with inner double quotes doubled.
std::string QuoteIdentifier(std::string_view name);
// True for a name that QuoteIdentifier leaves as it is.
bool IsPlainName(std::string_view name);
// A name as a user typed it or as the engine named a result column, where SQL expects an
// identifier: one that is already a whole quoted identifier ("...", [...] or `...`) is kept as
// it is, never quoted twice; any other goes through QuoteIdentifier.
std::string QuoteIdentifierOnce(std::string_view name);
// A whole quoted identifier ("...", [...] or `...`) without its quotes, inner doubled quotes
// single again; any other name as it is.
std::string UnquoteIdentifier(std::string_view name);
// True for the engine's keywords, compared without regard to ASCII case.
bool IsSqlKeyword(std::string_view word);

}  // namespace tabellon
