#pragma once

#include <string>
#include <string_view>

namespace tabellon {

// True when the text begins with CREATE UNIQUE INDEX, CREATE INDEX or CREATE TABLE.
bool IsBdeStatement(std::string_view text);

// One catalogue statement in Paradox BDE syntax, in its own letter case and followed by a line
// "---": DECIMAL for floating types, no NOT NULL, the primary key as a table constraint at the
// end. Other statements come back as upper-case block comments. Never fails.
std::string ConvertBde(std::string_view statement);

}  // namespace tabellon
