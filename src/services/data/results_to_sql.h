#pragma once

#include <string>
#include <string_view>

#include "access/field.h"

namespace tabellon {

// One column's value of the current row as written in a VALUES list, by the engine's storage
// class of the value whatever the column type: NULL for a NULL, integers and reals unquoted as
// stored (infinities as 9e999 and -9e999), blobs as X'..' hex literals, texts quoted in full (one
// holding a zero character as a hex literal cast to text).
std::string SqlValue(const Field& field);
// Bytes as an X'..' hex literal, upper-case digits.
std::string HexLiteral(std::string_view bytes);
// The bytes as upper-case hexadecimal digits, two a byte, added to out.
void AppendHex(std::string& out, std::string_view bytes);
// One column's term of the code snippet, followed by " + ',' +" and CR LF.
std::string SnippetTerm(const Field& field);

}  // namespace tabellon
