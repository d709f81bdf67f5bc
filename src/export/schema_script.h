#pragma once

#include <string_view>

#include "services/catalogue_snapshot.h"
#include "services/data_module.h"

namespace tabellon {

// Dialect numbers of the schema script; any other number copies each statement unchanged.
inline constexpr int kDialectSqlite = 0;
inline constexpr int kDialectBde = 1;
inline constexpr int kDialectFirebird = 2;

// The whole schema as script entries: per table or view its statements, converted to the
// dialect, then one entry holding a single blank. Entries may hold CR LF line breaks. The
// catalogue is read once.
TextLines SchemaScript(DataModule& data, int dialect);

// Names of all tables, then all views, each in the engine's order of their names.
TextLines SchemaNames(const CatalogueSnapshot& catalogue);
TextLines SchemaNames(DataModule& data);

// Appends the statements stored for one table or view (its own, its indexes and triggers, in the
// engine's order) and the closing blank entry. The name is taken exactly as given; a name the
// catalogue does not hold adds nothing. An empty or blank name is a name like any other, since
// the engine lets a table have one.
void SchemaStatements(const CatalogueSnapshot& catalogue, std::string_view name, int dialect,
                      TextLines& script);
void SchemaStatements(DataModule& data, std::string_view name, int dialect, TextLines& script);

}  // namespace tabellon
