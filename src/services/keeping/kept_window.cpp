/*
 * Converts lists of kept windows to and from length-prefixed bytes, and gives a database path a
 * single spelling. DecodeKeptWindows reads back what EncodeKeptWindows writes, using ReadLength
 * for each length field.
 */
#include "services/keeping/kept_window.h"

#include <charconv>
#include <filesystem>

namespace tabellon {
namespace {

// Parses digits up to the expected separator and consumes both. It fails when there are no digits,
// on overflow, or when the separator is missing or different.
bool ReadLength(std::string_view& bytes, char end, std::size_t& value) {
    const auto [next, error] = std::from_chars(bytes.data(), bytes.data() + bytes.size(), value);
    if (error != std::errc() || next == bytes.data() + bytes.size() || *next != end) return false;
    bytes.remove_prefix(static_cast<std::size_t>(next - bytes.data()) + 1);
    return true;
}

}  // namespace

std::string DatabaseKey(const std::string& path) {
    if (path.empty()) return path;
    std::error_code ec;
    const std::filesystem::path absolute = std::filesystem::absolute(path, ec);
    // A path that cannot be made absolute keeps its given spelling; a failed canonical step falls
    // back to the absolute path.
    if (ec) return path;
    const std::filesystem::path canonical = std::filesystem::weakly_canonical(absolute, ec);
    return (ec ? absolute : canonical).string();
}

// Example: {"a.db", "x\ny"} gives "4 3\na.dbx\ny\n".
std::string EncodeKeptWindows(const std::vector<KeptWindow>& windows) {
    std::string bytes;
    for (const KeptWindow& window : windows) {
        bytes += std::to_string(window.Database.size());
        bytes += ' ';
        bytes += std::to_string(window.Text.size());
        bytes += '\n';
        bytes += window.Database;
        bytes += window.Text;
        bytes += '\n';
    }
    return bytes;
}

std::vector<KeptWindow> DecodeKeptWindows(std::string_view bytes) {
    std::vector<KeptWindow> windows;
    while (!bytes.empty()) {
        std::size_t databaseSize = 0;
        std::size_t textSize = 0;
        if (!ReadLength(bytes, ' ', databaseSize) || !ReadLength(bytes, '\n', textSize)) break;
        // Requiring textSize strictly below what remains after the database leaves room for the
        // closing line end. In the example, 8 bytes remain, 4 fit for the database, and 3 < 4.
        if (databaseSize > bytes.size() || textSize >= bytes.size() - databaseSize) break;
        if (bytes[databaseSize + textSize] != '\n') break;
        windows.push_back({std::string(bytes.substr(0, databaseSize)),
                           std::string(bytes.substr(databaseSize, textSize))});
        bytes.remove_prefix(databaseSize + textSize + 1);
    }
    return windows;
}

}  // namespace tabellon
