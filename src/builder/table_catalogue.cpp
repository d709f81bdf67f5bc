/*
 * Reads the database catalogue through DataModule: lists the tables that have no box yet, lists a
 * table's column names in the order the rows come, and finds a table by name, ignoring ASCII case,
 * together with its columns for the SELECT reader. Only rows whose type is "table" are considered.
 */
#include "builder/table_catalogue.h"

#include "text/text_util.h"
#include "builder/builder_model.h"
#include "services/catalogue/catalogue_queries.h"
#include "services/data/data_module.h"

namespace tabellon::builder {

std::vector<std::string> TableCandidates(DataModule& data, const BuilderModel& model) {
    std::vector<std::string> names;
    data.ForEachRow(catalogue::AllObjects(), [&] {
        if (!AsciiEqualNoCase(data.FieldText("type"), "table")) return;
        std::string name = data.FieldText("name");
        if (!model.HasBox(name)) names.push_back(std::move(name));
    });
    return names;
}

std::vector<std::string> FieldNames(DataModule& data, const std::string& table) {
    std::vector<std::string> fields;
    data.ForEachRow(catalogue::TableInfo(table), [&] { fields.push_back(data.FieldText("name")); });
    return fields;
}

std::optional<CatalogueTable> FindTable(DataModule& data, std::string_view name) {
    std::optional<CatalogueTable> found;
    data.ForEachRow(catalogue::AllObjects(), [&] {
        // The first matching table wins; later rows are skipped.
        if (found || !AsciiEqualNoCase(data.FieldText("type"), "table")) return;
        std::string each = data.FieldText("name");
        if (AsciiEqualNoCase(each, name)) found = CatalogueTable{std::move(each), {}};
    });
    // The columns are queried after the scan ends, using the catalogue's spelling of the name.
    if (found) found->fields = FieldNames(data, found->name);
    return found;
}

}  // namespace tabellon::builder
