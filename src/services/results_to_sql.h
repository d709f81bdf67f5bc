#pragma once

#include <string>
#include <string_view>

#include "access/field.h"

namespace tabellon {

// One column's value of the current row as written in a VALUES list: NULL for a NULL, numbers
// unquoted as stored, blobs as X'..' hex literals, everything else quoted in full.
std::string SqlValue(const Field& field);
// Each apostrophe doubled.
std::string QuoteText(std::string_view text);
// One column's term of the code snippet, followed by " + ',' +" and CR LF.
std::string SnippetTerm(const Field& field);

}  // namespace tabellon
