#pragma once

#include <cstddef>

#include "access/entry_points.h"

namespace tabellon {

using UserDataReader = decltype(EntryPointTable::user_data);

// The engine calls a registered function through a bare address and hands it nothing but its
// context; the connection is in the context's user data, which only the calling library's own
// sqlite3_user_data can read, and several libraries (the system's engine, SQLCipher) may be
// loaded at once. So uf_float_to_str has a few addresses, one per library loaded at the same
// time, each bound to that library's reader while any connection of the library holds it.
constexpr std::size_t kFunctionSlots = 8;

// The address to register uf_float_to_str under, with the connection as user data, for the
// library whose reader this is. Null for a library without one, or when every address is held
// by other libraries: the function is then left unregistered rather than read another
// library's connection. Each claim is given back with ReleaseFloatToStr once the handle it was
// registered on is closed.
ScalarFunction ClaimFloatToStr(UserDataReader reader);
void ReleaseFloatToStr(ScalarFunction claimed);

}  // namespace tabellon
