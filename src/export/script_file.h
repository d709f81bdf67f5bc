#pragma once

#include <string>
#include <vector>

namespace tabellon {

// Writes the entries to the file, each followed by CR LF, as the bytes held in memory (no byte
// order mark), replacing any previous content through ReplaceFileContents: a failure leaves the
// previous file as it was and raises FileWriteError naming the file.
void WriteScript(const std::string& path, const std::vector<std::string>& script);

}  // namespace tabellon
