#pragma once

#include <string>
#include <string_view>

namespace tabellon {

class DbConnection;

// Every database file may come from anywhere and every command text may be a downloaded script,
// so each connection is opened with what they could abuse switched off:
// - the two-argument fts3_tokenizer(), which takes a machine address from the text (and the
//   engine then jumps to it);
// - loading extensions, from SQL and from the C interface;
// - changes to the schema tables that corrupt the file (the engine's defensive mode), where
//   the driver has the switch;
// - functions with side effects and table-valued pragmas in the schema's views and triggers
//   (trusted_schema), unless the connection is Trusted.
// Needs an open handle.
void SwitchOffUnsafeFeatures(DbConnection& db);

// The engine's message, followed by how to trust the database when the refusal is one that
// trusting it lifts.
std::string WithTrustHint(std::string_view message);

// A database in a folder that takes no new file, with no journal or WAL file beside it: nobody
// can be writing it (a writer needs such a file), and the engine, which would need a WAL
// database's companions, may read it as unchanging.
bool ReadOnlyShelf(const std::string& path);
// The engine's URI for reading the file as unchanging.
std::string ImmutableUri(const std::string& path);

// A read-only connect with a driver that has no sqlite3_open_v2.
extern const char* const kNoReadOnlyOpen;
// Why the driver library cannot open a database read only; empty when it can.
std::string ReadOnlyUnavailable(const std::string& driverPath);

}  // namespace tabellon
