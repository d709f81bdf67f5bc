#pragma once

#include <string>

namespace tabellon {

class DataModule;

// Connects the database file a user named when starting the program, made absolute against the
// working folder so that it can be listed among the recent databases. The file must exist and
// be a database. On failure the "DB error" box has named the file, the connection is closed,
// and the data module's database and its must-exist rule are as they were.
bool ConnectGivenDatabase(DataModule& data, const std::string& path);

}  // namespace tabellon
