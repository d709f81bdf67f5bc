#pragma once

#include <string>
#include <string_view>

namespace tabellon {

// The texts of every catalogue query the program sends. Names go in as quoted literals (or,
// for the one query that selects from the object itself, as identifiers), so names holding
// blanks, apostrophes or keywords are read like any other.
namespace catalogue {

// All objects: columns type, name, tbl_name.
std::string AllObjects();
// All objects in the order the engine stores them: columns type, name, tbl_name, sql.
std::string AllObjectsStored();
// Every statement of a table or view and its indexes and triggers: column sql.
std::string ObjectsOfTable(std::string_view table);
// The statement of one object (trigger, index): column sql.
std::string ObjectNamed(std::string_view name);
// Indexes of a table: column name.
std::string IndexesOf(std::string_view table);
// Triggers of a table or view: column name.
std::string TriggersOf(std::string_view table);
// Columns of a table or view: columns name, pk.
std::string TableInfo(std::string_view table);
// Every column of a table or view, for names and types.
std::string SelectAll(std::string_view table);

}  // namespace catalogue
}  // namespace tabellon
