#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "builder/select_reader.h"

namespace tabellon {
class DataModule;
}

namespace tabellon::builder {

class BuilderModel;

// The tables that may still be placed, in the catalogue's order. A failed catalogue query
// (reported by the data module) gives none.
std::vector<std::string> TableCandidates(DataModule& data, const BuilderModel& model);
// The table's columns in the engine's order; none when the listing fails.
std::vector<std::string> FieldNames(DataModule& data, const std::string& table);
// The table of that name (ASCII letter case aside) with its columns; none when the catalogue
// holds no such table.
std::optional<CatalogueTable> FindTable(DataModule& data, std::string_view name);

}  // namespace tabellon::builder
