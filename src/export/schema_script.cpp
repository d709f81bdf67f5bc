/*
 * Builds a schema script from one catalogue snapshot. SchemaNames lists the tables and views, and
 * SchemaStatements appends each one's stored statements, converted by InDialect, followed by a
 * blank entry. The DataModule overloads read a new snapshot on each call, while SchemaScript reads
 * it once and reuses it.
 */
#include "export/schema_script.h"

#include "export/bde_converter.h"
#include "export/firebird_converter.h"

namespace tabellon {
namespace {

std::string InDialect(const std::string& statement, ScriptDialect dialect) {
    switch (dialect) {
        case ScriptDialect::Sqlite:
            return statement + ";";
        case ScriptDialect::Bde:
            return ConvertBde(statement);
        case ScriptDialect::Firebird:
            return ConvertFirebird(statement);
        case ScriptDialect::AsStored:
            break;
    }
    return statement;
}

}  // namespace

TextLines SchemaScript(DataModule& data, ScriptDialect dialect) {
    const CatalogueSnapshot catalogue = CatalogueSnapshot::Read(data);
    TextLines script;
    for (const std::string& name : SchemaNames(catalogue)) {
        SchemaStatements(catalogue, name, dialect, script);
    }
    return script;
}

TextLines SchemaNames(const CatalogueSnapshot& catalogue) {
    TextLines names;
    for (const CatalogueObject* object : catalogue.ByTypeAndTable()) {
        // The sort is by type, and "table" sorts before "trigger" and "view", so tables come
        // first; index and trigger rows are skipped.
        if (object->type == "table" || object->type == "view") names.push_back(object->tableName);
    }
    return names;
}

TextLines SchemaNames(DataModule& data) {
    return SchemaNames(CatalogueSnapshot::Read(data));
}

void SchemaStatements(const CatalogueSnapshot& catalogue, std::string_view name,
                      ScriptDialect dialect, TextLines& script) {
    const std::vector<const CatalogueObject*> objects = catalogue.OfTable(name);
    if (objects.empty()) return;
    // A row with empty SQL still adds an entry, such as ";" alone in the SQLite dialect.
    for (const CatalogueObject* object : objects) script.push_back(InDialect(object->sql, dialect));
    script.push_back(" ");
}

void SchemaStatements(DataModule& data, std::string_view name, ScriptDialect dialect,
                      TextLines& script) {
    SchemaStatements(CatalogueSnapshot::Read(data), name, dialect, script);
}

}  // namespace tabellon
