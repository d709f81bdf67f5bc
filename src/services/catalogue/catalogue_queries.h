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
// Columns of a table or view: columns name, pk (and cid, type, notnull, dflt_value).
std::string TableInfo(std::string_view table);
// Foreign keys of a table: columns id, seq, table, from, to, on_update, on_delete; the rows of
// one key in order of seq.
std::string ForeignKeys(std::string_view table);
// Indexes of a table, the newest first: columns seq, name, unique, origin ("c", "u" or "pk"),
// partial.
std::string IndexList(std::string_view table);
// Columns of an index: columns seqno, name (NULL for an expression).
std::string IndexColumns(std::string_view index);
// Every column of a table or view, for names and types.
std::string SelectAll(std::string_view table);

}  // namespace catalogue
}  // namespace tabellon
