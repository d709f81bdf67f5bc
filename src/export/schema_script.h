#pragma once

#include <string_view>

#include "services/catalogue/catalogue_snapshot.h"
#include "services/data/data_module.h"

namespace tabellon {

// The SQL dialect a schema script is written in: SQLite's own (each statement closed by a
// semicolon), Paradox BDE, InterBase/Firebird, or each statement exactly as the catalogue
// stores it.
enum class ScriptDialect { Sqlite, Bde, Firebird, AsStored };

// The whole schema as script entries: per table or view its statements, converted to the
// dialect, then one entry holding a single blank. Entries may hold CR LF line breaks. The
// catalogue is read once.
TextLines SchemaScript(DataModule& data, ScriptDialect dialect);

// Names of all tables, then all views, each in the engine's order of their names.
TextLines SchemaNames(const CatalogueSnapshot& catalogue);
TextLines SchemaNames(DataModule& data);

// Appends the statements stored for one table or view (its own, its indexes and triggers, in the
// engine's order) and the closing blank entry. The name is taken exactly as given; a name the
// catalogue does not hold adds nothing. An empty or blank name is a name like any other, since
// the engine lets a table have one.
void SchemaStatements(const CatalogueSnapshot& catalogue, std::string_view name,
                      ScriptDialect dialect, TextLines& script);
void SchemaStatements(DataModule& data, std::string_view name, ScriptDialect dialect,
                      TextLines& script);

}  // namespace tabellon
