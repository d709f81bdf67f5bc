#pragma once

#include <string>
#include <vector>

namespace tabellon {

class DataModule;

// What the Firebird script needs to know of the schema, read from the engine's catalogue and
// its pragmas rather than from the statements' text.
namespace schema_model {

struct Column {
    std::string name;
    std::string declared;  // the declared type as the engine keeps it
    bool notNull = false;
    std::string defaultText;  // the default as written, empty without one
    int keyPosition = 0;      // 1, 2, ... within the primary key; 0 outside it
};

struct ForeignKey {
    std::string parent;
    std::vector<std::string> from;
    std::vector<std::string> to;  // empty entries: the parent's primary key
    std::string onUpdate;
    std::string onDelete;
};

struct Index {
    std::string name;
    bool unique = false;
    char origin = 'c';  // 'c' made by CREATE INDEX, 'u' a UNIQUE constraint, 'p' the key
    bool partial = false;
    bool expression = false;  // a column of the index is an expression
    std::vector<std::string> columns;
    std::string sql;  // the stored statement, for what is not converted
};

struct Table {
    std::string name;
    std::string sql;
    std::vector<Column> columns;
    std::vector<ForeignKey> foreignKeys;
    std::vector<Index> indexes;  // in order of creation
    std::vector<std::string> triggers;  // stored statements

    // The primary key's columns in key order.
    std::vector<std::string> KeyColumns() const;
    // The single INTEGER PRIMARY KEY column that is the row id, or nullptr.
    const Column* RowIdColumn() const;
};

struct View {
    std::string name;
    std::string sql;
    std::vector<std::string> columns;
    std::vector<std::string> triggers;
};

struct Schema {
    std::vector<Table> tables;  // in the engine's order of names
    std::vector<View> views;    // in order of creation
    std::vector<std::string> leftOut;  // tables the engine keeps for itself, virtual tables
};

// Reads the whole schema; a catalogue that cannot be read (reported) gives an empty schema.
Schema Read(DataModule& data);

}  // namespace schema_model
}  // namespace tabellon
