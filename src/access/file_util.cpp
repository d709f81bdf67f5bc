#include "access/file_util.h"

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tabellon {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string ReadFileBytes(const std::string& path) {
    // A FIFO or a device would block or never end.
    if (!FileExists(path)) return {};
    std::ifstream file(path, std::ios::binary);
    if (!file) return {};
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

}  // namespace tabellon
