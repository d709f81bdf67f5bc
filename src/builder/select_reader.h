#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builder/builder_model.h"

namespace tabellon::builder {

// A table as the catalogue gives it: its name and its columns in the engine's order.
struct CatalogueTable {
    std::string name;
    std::vector<std::string> fields;
};

// The table of that name (compared as the engine compares names), or none.
using TableLookup = std::function<std::optional<CatalogueTable>(std::string_view name)>;

// A SELECT of the form the builder writes, taken apart into what the builder shows.
struct ReadSelect {
    // Empty when the statement was read; otherwise the one message naming the first part the
    // builder cannot show.
    std::string refusal;
    // The boxes in the order they are placed: the table after FROM first (the master), then
    // in the order their columns are listed, then the rest in the order they are joined.
    std::vector<CatalogueTable> tables;
    // Per table, its ticked field rows (1 for its first column).
    std::vector<std::vector<int>> checked;
    struct Join {
        Side a;
        Side b;
        int kind = kInnerJoin;
    };
    // In the order the conditions stand in the text.
    std::vector<Join> joins;
    SelectTail tail;
};

// Reads one statement (a final ";" may follow). Names may be quoted in any of the engine's
// ways; they are matched against the catalogue without regard to ASCII case.
ReadSelect ReadBuilderSelect(std::string_view sql, const TableLookup& lookup);

// Places what was read into an empty model: `place` adds each table's box (the window adds its
// widget too); then marks, relations and the tail follow.
void PlaceRead(const ReadSelect& read, BuilderModel& model,
               const std::function<TableBox*(const CatalogueTable&)>& place);

}  // namespace tabellon::builder
