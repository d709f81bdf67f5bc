#pragma once

#include <string>
#include <vector>

namespace tabellon {

// Writes the entries to the file, each followed by CR LF, as the bytes held in memory (no byte
// order mark), replacing any previous content. The new content is written beside the file and
// moved over it only when complete, so a failure leaves the previous file as it was. A failure
// throws std::runtime_error whose message is the system's error text.
void WriteScript(const std::string& path, const std::vector<std::string>& script);

}  // namespace tabellon
