#pragma once

#include <string>
#include <string_view>

namespace tabellon {

class DataModule;

// The statement Show data runs: "SELECT * FROM " and the table, quoted where its name needs it.
std::string ShowDataCommand(std::string_view table);

// Every "sql" text the catalogue query answers, each followed by CR LF ";" CR LF (a row without
// SQL, an automatic index, gives just the separator); the connection is closed afterwards.
std::string DefinitionText(DataModule& data, const std::string& catalogueQuery);

}  // namespace tabellon
