#pragma once

#include <string>
#include <vector>

namespace tabellon {

// Engine settings that a connection applies at every connect. Unset values (0, empty) are
// skipped; texts are passed to the engine as they are.
class DbPragma {
  public:
    int TempCacheSize = 0;
    int DefaultCacheSize = 0;
    std::string DefaultSynchronous;
    std::string DefaultTempStore;
    std::string TempStore;
    std::string Synchronous;

    // The pragma statements of the set values, in the order above.
    std::vector<std::string> Statements() const;
};

}  // namespace tabellon
