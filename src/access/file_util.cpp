#include "access/file_util.h"

#include <filesystem>

namespace tabellon {

bool FileExists(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace tabellon
