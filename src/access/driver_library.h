#pragma once

#include <string>

#include "access/entry_points.h"

namespace tabellon {

using PrepareFunction = decltype(EntryPointTable::prepare);

// A driver library loaded by path with every entry point resolved, or nothing at all.
class DriverLibrary {
  public:
    DriverLibrary() = default;
    ~DriverLibrary() { Release(); }
    DriverLibrary(const DriverLibrary&) = delete;
    DriverLibrary& operator=(const DriverLibrary&) = delete;

    // Loads the library and looks up all entry points in table order. When the library cannot be
    // loaded or one entry point is missing, the library is released, false is answered and
    // Failure() says why in the loader's own words.
    bool Load(const std::string& path);
    void Release();
    bool Loaded() const { return handle_ != nullptr; }
    const EntryPointTable& Api() const { return api_; }
    // The statement compiler to use: the engine's second one where the library has it, since
    // that one compiles a statement anew by itself when another connection has changed the
    // schema; the first one, which answers that case with an error, otherwise.
    PrepareFunction Prepare() const { return prepare_; }
    // Why the last Load failed; empty after a load that succeeded.
    const std::string& Failure() const { return failure_; }

  private:
    void* handle_ = nullptr;
    EntryPointTable api_{};
    PrepareFunction prepare_ = nullptr;
    std::string failure_;
};

}  // namespace tabellon
