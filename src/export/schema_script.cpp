#include "export/schema_script.h"

#include "access/text_util.h"
#include "export/bde_converter.h"
#include "export/firebird_converter.h"
#include "export/sql_text_rules.h"
#include "services/catalogue_queries.h"

namespace tabellon {
namespace {

// Closes the shared query however reading ends.
class QueryCloser {
  public:
    explicit QueryCloser(DataModule& data) : data_(data) {}
    ~QueryCloser() { data_.CloseQuery(); }
    QueryCloser(const QueryCloser&) = delete;
    QueryCloser& operator=(const QueryCloser&) = delete;

  private:
    DataModule& data_;
};

std::string InDialect(const std::string& statement, int dialect) {
    switch (dialect) {
        case kDialectSqlite:
            return statement + ";";
        case kDialectBde:
            return ConvertBde(statement);
        case kDialectFirebird:
            return ConvertFirebird(statement);
        default:
            return statement;
    }
}

}  // namespace

TextLines SchemaScript(DataModule& data, int dialect) {
    TextLines script;
    for (const std::string& name : SchemaNames(data)) SchemaStatements(data, name, dialect, script);
    return script;
}

TextLines SchemaNames(DataModule& data) {
    TextLines names;
    const bool opened = data.OpenQuery(catalogue::AllObjects()) > 0;
    QueryCloser closer(data);
    if (!opened) return names;
    for (; !data.AtEnd(); data.query.Next()) {
        const std::string type = data.FieldText("type");
        if (type == "table" || type == "view") names.push_back(data.FieldText("tbl_name"));
    }
    return names;
}

void SchemaStatements(DataModule& data, std::string_view name, int dialect, TextLines& script) {
    const std::string trimmed(TrimText(name));
    if (trimmed.empty()) return;
    const bool opened = data.OpenQuery(catalogue::ObjectsOfTable(trimmed)) > 0;
    QueryCloser closer(data);
    if (!opened) return;
    for (; !data.AtEnd(); data.query.Next()) {
        script.push_back(InDialect(data.FieldText("sql"), dialect));
    }
    script.push_back(" ");
}

}  // namespace tabellon
