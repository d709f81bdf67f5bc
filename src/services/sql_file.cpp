/*
 * Reads an SQL script file into lines. It refuses with a message naming the path when the file
 * cannot be opened or read, or when it is not valid UTF-8.
 */
#include "services/sql_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "access/text_util.h"
#include "access/utf8.h"

namespace tabellon {

std::vector<std::string> ReadSqlFile(const std::string& path) {
    // Cleared first so that a stale errno from earlier work is not reported; a failed open that
    // sets no errno reports ENOENT.
    errno = 0;
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        const int error = errno != 0 ? errno : ENOENT;
        throw std::runtime_error(path + ": " + std::strerror(error));
    }
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    } catch (const std::ios_base::failure&) {
        // A folder opens like a file, and the library's own message for it names no file.
        file.setstate(std::ios::badbit);
    }
    // Badbit covers both a failed read and the folder case above; EIO is reported when errno is
    // zero.
    if (file.bad()) throw std::runtime_error(path + ": " + std::strerror(errno != 0 ? errno : EIO));
    if (!IsValidUtf8(bytes)) {
        throw std::runtime_error(path + ": the file is not UTF-8 text; it was not loaded.");
    }
    return SplitLines(bytes);
}

}  // namespace tabellon
