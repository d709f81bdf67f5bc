#pragma once

#include <string>
#include <string_view>

namespace tabellon {

enum class ColumnListMode {
    Names,  // the view's column names: aliases, or the expression with "." turned into "_"
    Items,  // the select items without their aliases, wrapped after about 64 characters
};

// True when the text begins with CREATE UNIQUE INDEX, CREATE INDEX, CREATE TABLE or CREATE VIEW.
bool IsFirebirdStatement(std::string_view text);

// The text from its first "FROM " (or "FROM" and CR LF) to the end; empty without one.
std::string FromClause(std::string_view text);

// Splits a select list at commas and line breaks and joins the names or the items again.
std::string ColumnList(std::string_view selectList, ColumnListMode mode);

// One catalogue statement in InterBase/Firebird syntax, in capitals except comment texts.
// Statements other than tables, indexes and views come back as block comments. Never fails.
std::string ConvertFirebird(std::string_view statement);

}  // namespace tabellon
