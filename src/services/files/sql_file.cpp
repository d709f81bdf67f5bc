/*
 * Reads a script file's bytes, refuses them with a runtime_error unless they are valid UTF-8, and
 * splits them into lines.
 */
#include "services/files/sql_file.h"

#include <stdexcept>

#include "text/text_util.h"
#include "text/utf8.h"
#include "services/files/file_read.h"

namespace tabellon {

std::vector<std::string> ReadSqlFile(const std::string& path) {
    const std::string bytes = ReadRegularFile(path);
    if (!IsValidUtf8(bytes)) {
        throw std::runtime_error(path + ": the file is not UTF-8 text; it was not loaded.");
    }
    return SplitLines(bytes);
}

}  // namespace tabellon
