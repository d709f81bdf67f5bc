#pragma once

#include <string>

namespace tabellon {

// True when the path names a regular file, following links; a folder, a missing entry or one
// the process may not look at is no file.
bool FileExists(const std::string& path);

// The whole contents of a regular file; empty when it is missing, unreadable or no regular file.
std::string ReadFileBytes(const std::string& path);

}  // namespace tabellon
