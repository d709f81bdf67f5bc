/*
 * Builds the statement that shows a table's rows and gathers the stored SQL texts that a catalogue
 * query answers, closing the connection once they are read.
 */
#include "services/catalogue/object_commands.h"

#include "services/data/data_module.h"
#include "services/sql/sql_quoting.h"

namespace tabellon {

std::string ShowDataCommand(std::string_view table) {
    return "SELECT * FROM " + QuoteIdentifier(table);
}

std::string DefinitionText(DataModule& data, const std::string& catalogueQuery) {
    std::string text;
    data.ForEachRow(catalogueQuery, [&] { text += data.FieldText("sql") + "\r\n;\r\n"; });
    data.Disconnect();
    return text;
}

}  // namespace tabellon
