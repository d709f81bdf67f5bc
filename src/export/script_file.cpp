#include "export/script_file.h"

#include "services/file_replace.h"

namespace tabellon {

void WriteScript(const std::string& path, const std::vector<std::string>& script) {
    std::string bytes;
    for (const std::string& entry : script) bytes.append(entry).append("\r\n");
    ReplaceFileContents(path, bytes);
}

}  // namespace tabellon
