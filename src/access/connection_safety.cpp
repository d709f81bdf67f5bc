/*
 * Hardens each newly opened engine handle and decides how a file is opened read only.
 * SwitchOffUnsafeFeatures runs a fixed sequence of switches on the connection's handle, and
 * replaces a function where its switch is unavailable. ReadOnlyShelf and ImmutableUri decide
 * whether a path may be read as an unchanging file and build the URI for it. ReadOnlyUnavailable
 * loads the driver on its own to tell whether read-only opening exists.
 */
#include "access/connection_safety.h"

#include <unistd.h>

#include <filesystem>

#include "access/db_connection.h"
#include "access/driver_library.h"

namespace tabellon {

const char* const kNoReadOnlyOpen =
    "The driver library cannot open a database read only (it has no sqlite3_open_v2)";

namespace {

// Stands in for the engine's fts3_tokenizer where the switch is missing: answers NULL and
// registers nothing.
void RefuseTokenizer(sqlite3_context*, int, sqlite3_value**) {}

// Sets a switch and answers whether the engine reports it in the wanted state afterwards.
bool Switch(const EntryPointTable& api, sqlite3* handle, int option, int wanted) {
    if (api.db_config == nullptr) return false;
    // Starting at -1 means that a call which leaves the out value unwritten never passes as having
    // reached the wanted state.
    int state = -1;
    return api.db_config(handle, option, wanted, &state) == kSqliteOk && state == wanted;
}

}  // namespace

void SwitchOffUnsafeFeatures(DbConnection& db) {
    const EntryPointTable& api = db.Api();
    sqlite3* handle = db.Handle();
    if (!Switch(api, handle, kDbConfigEnableFts3Tokenizer, 0)) {
        // An engine without the switch has the dangerous form on: replace the function itself.
        db.RegisterFunction("fts3_tokenizer", 2, RefuseTokenizer);
    }
    Switch(api, handle, kDbConfigEnableLoadExtension, 0);
    // This call is made besides the switch above, so loading stays off even where the driver lacks
    // the configuration entry point.
    if (api.enable_load_extension != nullptr) api.enable_load_extension(handle, 0);
    Switch(api, handle, kDbConfigDefensive, 1);
    db.ExecStatements(db.Trusted ? "PRAGMA trusted_schema=ON" : "PRAGMA trusted_schema=OFF");
}

std::string WithTrustHint(std::string_view message) {
    std::string text(message);
    if (!message.starts_with("unsafe use of ")) return text;
    return text +
           "\r\nThe database is not trusted. If you trust it, connect to it again with "
           "\"trusted\" ticked in the connect dialog.";
}

bool ReadOnlyShelf(const std::string& path) {
    std::string folder = std::filesystem::path(path).parent_path().string();
    if (folder.empty()) folder = ".";
    // In a writable folder a writer could create a journal at any time, so the file cannot be
    // taken as unchanging.
    if (::access(folder.c_str(), W_OK) == 0) return false;
    for (const char* companion : {"-wal", "-journal"}) {
        if (::access((path + companion).c_str(), F_OK) == 0) return false;
    }
    return ::access(path.c_str(), R_OK) == 0;
}

std::string ImmutableUri(const std::string& path) {
    // Every byte other than a letter, a digit or one of / - . _ ~ becomes % and two upper-case hex
    // digits; for example, a blank becomes %20.
    static const char* const kHex = "0123456789ABCDEF";
    std::string uri = "file:";
    for (const char c : path) {
        const auto byte = static_cast<unsigned char>(c);
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '/' || c == '-' || c == '.' || c == '_' ||
                           c == '~';
        if (plain) {
            uri += c;
        } else {
            uri += '%';
            uri += kHex[byte >> 4];
            uri += kHex[byte & 0xF];
        }
    }
    return uri + "?immutable=1";
}

std::string ReadOnlyUnavailable(const std::string& driverPath) {
    DriverLibrary library;
    if (!library.Load(driverPath)) return "The driver library cannot be loaded";
    return library.Api().open_v2 == nullptr ? kNoReadOnlyOpen : "";
}

}  // namespace tabellon
