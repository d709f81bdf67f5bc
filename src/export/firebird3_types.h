#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tabellon {

// The Firebird 3 type of a column declared with `declared` (the engine's declared type text, any
// letter case). Integers of every width become BIGINT, as the engine stores 64-bit integers in
// any of them; character types with a length VARCHAR(n) in UTF-8; unsized text a text BLOB;
// floating types DOUBLE PRECISION; NUMERIC/DECIMAL(p,s) stay where Firebird can hold them.
// `keyed` asks for a type Firebird can index (a key, a unique constraint or an index uses the
// column), so unsized text becomes VARCHAR(255) instead of a BLOB.
std::string FirebirdType(std::string_view declared, bool keyed);

// A column's default as Firebird 3 writes it, from the engine's default text: literals, NULL
// and the current date and time; TRUE and FALSE as 1 and 0. Nothing for an expression, which
// Firebird does not take as a default.
std::optional<std::string> FirebirdDefault(std::string_view defaultText);

}  // namespace tabellon
