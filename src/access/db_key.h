#pragma once

#include <string>

namespace tabellon {

class DbConnection;

// What a connect with a key says about a file the engine cannot read as a database.
inline constexpr char kWrongKeyMessage[] = "wrong key or not a database";

// Hands the connection's EncryptionKey, if it has one, to the engine of its freshly opened
// handle, before anything is read. A driver library without sqlite3_key cannot open an
// encrypted database: that fails with a message naming the entry point and the library.
void ApplyEncryptionKey(DbConnection& connection);

// Whether the library at `path` (or of this bare name) takes a key, that is, exports
// sqlite3_key. The library is loaded for the question and released again.
bool DriverTakesKey(const std::string& path);

}  // namespace tabellon
