#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace tabellon {

// How a name of the schema (a table, view or column) is written in the Firebird script; nothing
// for a word that names none of them (an alias, a function).
using KnownFirebirdName = std::function<std::optional<std::string>(std::string_view name)>;

// The query of a stored CREATE VIEW statement (everything after its AS), read with the one
// scanner of SQL texts: names of the schema, bare or quoted in any of the engine's ways, written
// as Firebird reads them, a quoted alias in Firebird's quotes, "==" as "=", group_concat, ifnull
// and length as Firebird's LIST, COALESCE and CHAR_LENGTH; string literals, comments and
// everything else unchanged. Empty when the statement has no AS.
std::string FirebirdViewQuery(std::string_view createView, const KnownFirebirdName& known);

}  // namespace tabellon
