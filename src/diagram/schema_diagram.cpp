/*
 * Builds the diagram model from the engine's catalogue. One query lists the tables and views, and
 * then each box's columns are read. Foreign keys are read only after every box has a lower-cased
 * name in byName, so a key can find its parent wherever that parent stands in the list. Key pairs
 * whose parent table or columns cannot be found go into unresolved instead of links.
 */
#include "diagram/schema_diagram.h"

#include <cstdlib>
#include <unordered_map>

#include "text/text_util.h"
#include "services/data/data_module.h"
#include "services/sql/sql_quoting.h"

namespace tabellon::diagram {
namespace {

// Table names compare without ASCII case, as the engine matches them.
std::string NameKey(const std::string& name) {
    return AsciiLower(name);
}

// strtol gives 0 for text that holds no number, such as an empty field.
int ToInt(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

void ReadColumns(DataModule& data, DiagramBox& box) {
    data.ForEachRow("PRAGMA table_info(" + QuoteLiteral(box.name) + ")", [&] {
        box.columns.push_back(
            {data.FieldText("name"), data.FieldText("type"), ToInt(data.FieldText("pk"))});
    });
}

struct KeyPair {
    int id = 0;
    int seq = 0;
    std::string parent;
    std::string from;
    std::string to;  // empty: the parent's primary key column at this place
};

std::vector<KeyPair> ReadKeys(DataModule& data, const std::string& table) {
    std::vector<KeyPair> keys;
    data.ForEachRow("PRAGMA foreign_key_list(" + QuoteLiteral(table) + ")", [&] {
        keys.push_back({ToInt(data.FieldText("id")), ToInt(data.FieldText("seq")),
                        data.FieldText("table"), data.FieldText("from"), data.FieldText("to")});
    });
    return keys;
}

// The parent column a pair refers to: named, or the primary key's column at the pair's place.
int ParentColumn(const DiagramBox& parent, const KeyPair& pair) {
    // A named column is looked up without regard to ASCII case, and a name the parent lacks gives
    // -1. Otherwise the 0-based seq is matched to the 1-based keyPosition: pair seq 0 finds the
    // column with keyPosition 1.
    if (!pair.to.empty()) return parent.ColumnIndex(pair.to);
    for (std::size_t i = 0; i < parent.columns.size(); ++i) {
        if (parent.columns[i].keyPosition == pair.seq + 1) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace

int DiagramBox::ColumnIndex(const std::string& column) const {
    for (std::size_t i = 0; i < columns.size(); ++i) {
        if (AsciiEqualNoCase(columns[i].name, column)) return static_cast<int>(i);
    }
    return -1;
}

SchemaDiagram ReadSchemaDiagram(DataModule& data) {
    SchemaDiagram diagram;
    data.ForEachRow("SELECT type, name FROM sqlite_master WHERE type IN ('table', 'view')", [&] {
        std::string name = data.FieldText("name");
        // A name starting with sqlite_ in any case is skipped; on a name shorter than 7, substr
        // yields the whole name.
        if (AsciiEqualNoCase(std::string_view(name).substr(0, 7), "sqlite_")) return;
        const BoxKind kind =
            AsciiEqualNoCase(data.FieldText("type"), "view") ? BoxKind::View : BoxKind::Table;
        diagram.boxes.push_back({std::move(name), kind, {}});
    });
    std::unordered_map<std::string, std::size_t> byName;
    for (std::size_t i = 0; i < diagram.boxes.size(); ++i) {
        ReadColumns(data, diagram.boxes[i]);
        // emplace keeps the first box for each key, so of two names that differ only in ASCII
        // case, the earlier box receives the links.
        byName.emplace(NameKey(diagram.boxes[i].name), i);
    }
    for (std::size_t child = 0; child < diagram.boxes.size(); ++child) {
        // Only tables are asked for foreign keys; views are drawn without links.
        if (diagram.boxes[child].kind != BoxKind::Table) continue;
        for (const KeyPair& pair : ReadKeys(data, diagram.boxes[child].name)) {
            const auto parent = byName.find(NameKey(pair.parent));
            const int childColumn = diagram.boxes[child].ColumnIndex(pair.from);
            const int parentColumn =
                parent == byName.end() ? -1 : ParentColumn(diagram.boxes[parent->second], pair);
            // A failure in any of the three lookups sends the pair to unresolved. Each pair of a
            // key over several columns is judged on its own, so the same "child -> parent" text
            // can appear more than once.
            if (parent == byName.end() || childColumn < 0 || parentColumn < 0) {
                diagram.unresolved.push_back(diagram.boxes[child].name + " -> " + pair.parent);
                continue;
            }
            diagram.links.push_back(
                {child, parent->second, pair.id, pair.seq, childColumn, parentColumn});
        }
    }
    return diagram;
}

}  // namespace tabellon::diagram
