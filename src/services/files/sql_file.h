#pragma once

#include <string>
#include <vector>

namespace tabellon {

// The lines of a text file (CR LF, LF or CR end a line). Throws std::runtime_error naming the
// file with the system's message when it cannot be read, or saying that it is not UTF-8 text:
// text altered on the way in would be written back altered by the next save. The open database
// (or a link to it), a pipe or a device is refused unopened.
std::vector<std::string> ReadSqlFile(const std::string& path);

}  // namespace tabellon
