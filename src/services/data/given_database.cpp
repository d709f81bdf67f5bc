/*
 * Connects a file named by path through the data module, checks that it reads as a database, and
 * on any failure puts back the module's previous file; the create-if-missing rule is restored in
 * every case.
 */
#include "services/data/given_database.h"

#include <filesystem>
#include <system_error>

#include "access/errors.h"
#include "services/data/data_module.h"

namespace tabellon {

namespace {

// The path stays as given when it cannot be made absolute; otherwise dot segments are removed,
// e.g. "./data/../a.db" becomes the working folder followed by "a.db".
std::string AbsolutePath(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    return ec ? path : absolute.lexically_normal().string();
}

}  // namespace

bool ConnectGivenDatabase(DataModule& data, const std::string& path) {
    const std::string previousFile = data.DatabaseFile;
    const bool previousCreate = data.CreatesIfMissing();
    data.DatabaseFile = AbsolutePath(path);
    // Never create a file the user merely mistyped.
    data.SetCreateIfMissing(false);
    // Disconnect refuses while a transaction is open or another thread holds the module, and then
    // no connect is tried.
    bool connected = data.Disconnect() && data.Connect();
    if (connected) {
        // Opening is lazy: only reading tells a database from any other file.
        try {
            data.Connection().ExecStatements("PRAGMA schema_version");
        } catch (const DbError& error) {
            data.ShowDbError(std::string(error.what()) + "\r\n" + data.DatabaseFile);
            data.Disconnect();
            connected = false;
        }
    }
    data.SetCreateIfMissing(previousCreate);
    if (!connected) data.DatabaseFile = previousFile;
    return connected;
}

}  // namespace tabellon
