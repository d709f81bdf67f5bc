#include "export/script_file.h"

#include "text/text_util.h"
#include "services/files/file_replace.h"

namespace tabellon {

void WriteScript(const std::string& path, const std::vector<std::string>& script) {
    std::string bytes;
    for (const std::string& entry : script) {
        // Statements stored with LF or CR inside get the file's one line end too.
        std::string lines = entry;
        ReplaceAll(lines, "\r\n", "\n");
        ReplaceAll(lines, "\r", "\n");
        ReplaceAll(lines, "\n", "\r\n");
        bytes.append(lines).append("\r\n");
    }
    ReplaceFileContents(path, bytes);
}

}  // namespace tabellon
