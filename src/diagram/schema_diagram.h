#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tabellon {
class DataModule;
}

namespace tabellon::diagram {

struct DiagramColumn {
    std::string name;
    std::string type;  // as declared; empty for a column without one
    int keyPosition = 0;  // 1-based place in the primary key, 0 outside it
};

enum class BoxKind { Table, View };

struct DiagramBox {
    std::string name;
    BoxKind kind = BoxKind::Table;
    std::vector<DiagramColumn> columns;
    // Index of the column named, compared as the engine compares names (ASCII case); -1 when
    // the box has none of that name.
    int ColumnIndex(const std::string& column) const;
};

// One column pair of a foreign key: the referencing column of the child box and the referenced
// column of the parent box. A key over several columns gives one link per pair, sharing its id.
struct ForeignKeyLink {
    std::size_t child = 0;
    std::size_t parent = 0;
    int keyId = 0;   // the engine's id of the key within the child table
    int seq = 0;     // the pair's place within the key
    int childColumn = -1;
    int parentColumn = -1;
};

struct SchemaDiagram {
    std::vector<DiagramBox> boxes;
    std::vector<ForeignKeyLink> links;
    // Keys whose parent table or columns the database lacks, as "child -> parent" texts: the
    // engine accepts them until they are enforced, the diagram has no box to draw them to.
    std::vector<std::string> unresolved;
};

// Every table and view of the connected database (the engine's own sqlite_ tables left out), in
// the catalogue's order, with their columns and the foreign keys between them. A key that names
// no parent column refers to the parent's primary key, as the engine reads it.
SchemaDiagram ReadSchemaDiagram(DataModule& data);

}  // namespace tabellon::diagram
