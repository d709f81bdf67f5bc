/*
 * Gives a connection's encryption key to the engine through the driver's optional sqlite3_key
 * entry point. Also checks whether a driver library exports that entry point by loading it
 * briefly.
 */
#include "access/db_key.h"

#include <dlfcn.h>

#include <memory>

#include "access/db_connection.h"
#include "access/errors.h"

namespace tabellon {

void ApplyEncryptionKey(DbConnection& connection) {
    const std::string& key = connection.EncryptionKey;
    // With no key, the entry point is neither needed nor checked, so drivers without it still open
    // plain databases.
    if (key.empty()) return;
    const auto apply = connection.Api().key;
    if (apply == nullptr) {
        throw DbAccessError("The driver library " + connection.DriverPath() +
                            " has no entry point sqlite3_key, which an encrypted database "
                            "needs");
    }
    // The key goes by pointer and length, so a key may hold any bytes, zero bytes included.
    if (apply(connection.Handle(), key.data(), static_cast<int>(key.size())) != kSqliteOk) {
        throw EDatabaseError(connection.EngineMessage());
    }
}

bool DriverTakesKey(const std::string& path) {
    if (path.empty()) return false;
    // The unique_ptr closes the library on every return. A failed load gives null, which answers
    // false without calling dlclose.
    const std::unique_ptr<void, int (*)(void*)> library(dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL),
                                                        &dlclose);
    return library != nullptr && dlsym(library.get(), "sqlite3_key") != nullptr;
}

}  // namespace tabellon
